#pragma once

#include <QString>

// Every message box of the program goes through here. Each message exists in Italian and
// English; the language code chosen at start decides which one is shown ("IN" English,
// anything else Italian). Tests install a double that records and answers.
class Messages {
public:
    enum class Kind { Information, Warning, Critical, Question, Offer, Confirm };
    enum class Answer { Ok, Yes, No };

    virtual ~Messages() = default;

    void setLanguage(const QString &languageCode) { m_english = languageCode == u"IN"; }
    bool english() const { return m_english; }
    QString choose(const QString &italian, const QString &english) const
    {
        return m_english ? english : italian;
    }

    // Validation and refusal messages: OK button, the application title.
    void info(const QString &italian, const QString &english, const QString &title = {});
    void warn(const QString &italian, const QString &english, const QString &title = {});
    // A message that exists in one language only.
    void infoText(const QString &text, const QString &title = {});
    // Yes/No questions before discarding work, titled "Attenzione" / "Attention".
    bool ask(const QString &italian, const QString &english);
    // A Yes/No question under the application title, like the messages around it.
    bool confirm(const QString &italian, const QString &english);
    // An OK/Cancel box for a text that says "press OK" (insert a medium and go on), titled
    // like a question; true for OK.
    bool confirmOk(const QString &italian, const QString &english);
    // A Yes/No question whose Yes keeps the agent's work (restoring it): Yes is the default.
    bool offer(const QString &italian, const QString &english);

protected:
    virtual Answer show(Kind kind, const QString &text, const QString &title) = 0;

private:
    QString questionTitle() const;

    bool m_english = false;
};
