#pragma once

#include <QWidget>

class QGridLayout;

// The home panel of the main window: one button per piece of work, each with a line
// that says what it does.
class NavigationPanel final : public QWidget {
    Q_OBJECT
public:
    explicit NavigationPanel(QWidget *parent = nullptr);

signals:
    void flbNuovo_Click();
    void flbMostra_Click();
    void flbStatistiche_Click();
    void flbConsulta_Click();
    void flbAggiorna_Click();
    void flbBackup_Click();
    void flbSettaggi_Click();
    void flbEsci_Click();

private:
    void addEntry(const QString &name, const QString &text, int tag, const QString &description,
                  void (NavigationPanel::*clicked)());

    QGridLayout *m_grid;
    int m_entries = 0;
};
