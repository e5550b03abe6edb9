#pragma once

#include "globali.h"
#include "lookupopener.h"

#include <QList>
#include <functional>

// Answers lookups from a script instead of opening the modal window. Each scripted answer
// may first change the shared state (as the real window does when a row is checked), then
// the choice is handed to the caller's accept function like a real choice. A colour repeat
// hands ticked colours to the caller's repeat function instead.
class ScriptedLookup final : public LookupOpener {
public:
    using Answer = std::function<std::optional<LookupChoice>(const LookupRequest &)>;

    void answerNext(Answer answer) { m_answers.append(std::move(answer)); }
    // A choice that writes nothing into the shared state first.
    void chooseNext(LookupChoice choice)
    {
        answerNext([choice](const LookupRequest &) { return std::optional<LookupChoice>(choice); });
    }
    void cancelNext()
    {
        answerNext([](const LookupRequest &) { return std::optional<LookupChoice>(); });
    }
    // A colour repeat: the colours ticked, in list order, are handed to the caller's repeat
    // function like the real window's choose button does; there is no choice. A request
    // without a repeat function gets nothing, as the real window would offer no ticking.
    void repeatNext(QList<RepeatColour> colours, bool copyQuantities)
    {
        answerNext([colours, copyQuantities](const LookupRequest &request) {
            if (request.repeatColours)
                request.repeatColours(colours, copyQuantities);
            return std::optional<LookupChoice>();
        });
    }

    const QList<LookupRequest> &requests() const { return m_requests; }

    std::optional<LookupChoice> open(const LookupRequest &request) override
    {
        m_requests.append(request);
        if (m_answers.isEmpty())
            return std::nullopt;
        const std::optional<LookupChoice> choice = m_answers.takeFirst()(request);
        if (choice && request.accept && !request.accept(*choice))
            return std::nullopt;
        return choice;
    }

private:
    QList<Answer> m_answers;
    QList<LookupRequest> m_requests;
};
