// The progress panel of the administration commands (admin/ProgressPanel.h): a caption line over a
// bar, below the main window's tabs so that it shows from whichever tab the command was started.
// Hidden except while Change Password, Backup or Compact/Repair runs. Moving the bar lets pending window
// events run so that the window repaints; the caller keeps the user's input away meanwhile.
//
// Object names: AdminProgressPanel, ProgressCaption, ProgressBar.
#pragma once

#include <QFrame>

#include "admin/ProgressPanel.h"

class QLabel;
class QProgressBar;

namespace hadr::ui {

class MaintenancePanel : public QFrame, public ProgressPanel {
public:
    explicit MaintenancePanel(QWidget* parent = nullptr);

    void Show(const std::string& caption) override;
    void Move(int percentDone) override;
    void Hide() override;

    QString Caption() const;
    int Position() const;

private:
    QLabel* m_caption = nullptr;
    QProgressBar* m_bar = nullptr;
};

}  // namespace hadr::ui
