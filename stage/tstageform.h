#pragma once

#include "platform/midi/midimessage.h"
#include "stage/bindings.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TStageForm;
}
class QTreeWidgetItem;

namespace stage {

/**
 * The Stage dialog: the actions with their key and MIDI bindings, bound by "learn" (select an
 * action, press Learn, press the key or the pedal; Escape cancels), and the MIDI inputs found.
 * It edits a copy: the owner takes bindings() when it closes with OK. Other subsystems add
 * their own tabs with addPage.
 */
class TStageForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TStageForm(QWidget *parent = nullptr);
    ~TStageForm() override;

    void setBindings(const Bindings &bindings);
    const Bindings &bindings() const { return m_bindings; }
    void setMidiInputs(const QStringList &names);
    /** Hides or shows an action's row (an action whose hook is missing is not offered). */
    void setActionOffered(int action, bool offered);
    void addPage(QWidget *page, const QString &title);

    /** The action whose row is selected, or -1. */
    int selectedAction() const;
    void selectAction(int action);

    /** Waits for a key or a MIDI press for the selected action. */
    void startLearning();
    void cancelLearning();
    bool isLearning() const { return m_learning >= 0; }
    /** A MIDI press while learning: bound to the action unless another holds it. */
    void learnMidi(const platform::MidiMessage &press);
    /** What the last learn or clear did, or why it was refused. */
    QString message() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void learnKey(const QKeySequence &key);
    void finishLearning(const QString &message);
    void clearSelected();
    void showBinding(int action);
    QTreeWidgetItem *row(int action) const;

    std::unique_ptr<Ui::TStageForm> m_ui;
    Bindings m_bindings;
    int m_learning = -1;
};

} // namespace stage
