#pragma once

#include "exchangelistener.h"

#include <QTextStream>

// The command line's listener: operation lines to standard output, message texts and the
// reasons of failures to standard error, no progress display.
class ConsoleListener final : public ExchangeListener {
public:
    // With assumeYes every question is answered yes; otherwise it is asked on the terminal
    // and anything but a yes (or no terminal) is a no.
    explicit ConsoleListener(bool assumeYes = false);

    void clearLines() override {}
    void appendLine(const QString &line) override;
    void appendReason(const QString &line) override;
    void selectLastLine() override {}
    void showMessage(const InternetMessage &message) override;
    bool ask(const QString &question) override;
    void showProgress(bool) override {}
    void RefreshSize(qint64, qint64, double) override {}
    void yield() override {}
    void pause(int milliseconds) override;

private:
    bool m_assumeYes;
    QTextStream m_out;
    QTextStream m_err;
};
