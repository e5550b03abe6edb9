#pragma once

#include <QGroupBox>

class DataFolder;
class Messages;

// The settings panel (" Settaggi "): the agent's settings and the compaction of the order
// database.
class SettingsPanel final : public QGroupBox {
    Q_OBJECT
public:
    SettingsPanel(const DataFolder &folder, Messages &messages, QWidget *parent = nullptr);

    // "Recupero spazio DB": compacts the order database after the user's go-ahead.
    void Command2_Click();

signals:
    void closeRequested();

private:
    const DataFolder &m_folder;
    Messages &m_messages;
};
