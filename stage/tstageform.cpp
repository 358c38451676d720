#include "stage/tstageform.h"

#include "stage/stageaction.h"
#include "ui_tstageform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace stage {

TStageForm::TStageForm(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TStageForm>())
{
    m_ui->setupUi(this);
    const QList<Action> &actions = allActions();
    for (int action = 0; action < actions.size(); ++action) {
        auto *item = new QTreeWidgetItem(m_ui->TreeBindings, QStringList{actions[action].title()});
        item->setData(0, Qt::UserRole, action);
    }
    m_ui->TreeBindings->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_ui->TreeBindings->setColumnWidth(0, 220);
    m_ui->TreeBindings->setColumnWidth(1, 120);
    m_ui->TreeBindings->setCurrentItem(m_ui->TreeBindings->topLevelItem(0));
    connect(m_ui->ButtonLearn, &QPushButton::clicked, this, [this] {
        if (isLearning())
            cancelLearning();
        else
            startLearning();
    });
    connect(m_ui->ButtonClear, &QPushButton::clicked, this, [this] { clearSelected(); });
    connect(m_ui->TreeBindings, &QTreeWidget::currentItemChanged, this, [this] {
        if (isLearning())
            cancelLearning();
    });
    connect(m_ui->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TStageForm::~TStageForm()
{
    qApp->removeEventFilter(this);
}

void TStageForm::setBindings(const Bindings &bindings)
{
    m_bindings = bindings;
    for (int action = 0; action < allActions().size(); ++action)
        showBinding(action);
    m_ui->LabelLearn->clear();
}

void TStageForm::setMidiInputs(const QStringList &names)
{
    m_ui->ListMidiInputs->clear();
    if (names.isEmpty())
        m_ui->ListMidiInputs->addItem(QStringLiteral("(none found)"));
    else
        m_ui->ListMidiInputs->addItems(names);
}

void TStageForm::setActionOffered(int action, bool offered)
{
    row(action)->setHidden(!offered);
}

void TStageForm::addPage(QWidget *page, const QString &title)
{
    m_ui->TabWidgetStage->addTab(page, title);
}

int TStageForm::selectedAction() const
{
    const QTreeWidgetItem *item = m_ui->TreeBindings->currentItem();
    return item && !item->isHidden() ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TStageForm::selectAction(int action)
{
    m_ui->TreeBindings->setCurrentItem(row(action));
}

QString TStageForm::message() const
{
    return m_ui->LabelLearn->text();
}

QTreeWidgetItem *TStageForm::row(int action) const
{
    return m_ui->TreeBindings->topLevelItem(action);
}

void TStageForm::showBinding(int action)
{
    const Binding &binding = m_bindings.at(action);
    row(action)->setText(1, keyText(binding.key));
    row(action)->setText(2, binding.midi.displayText());
}

void TStageForm::startLearning()
{
    const int action = selectedAction();
    if (action < 0)
        return;
    m_learning = action;
    m_ui->ButtonLearn->setText(QStringLiteral("Stop &learning"));
    const bool programOnly = allActions().at(action).command == Command::SongByProgram;
    m_ui->LabelLearn->setText(
        programOnly ? QStringLiteral("Send a program change for \"%1\" (Escape cancels)...")
                          .arg(allActions().at(action).title())
                    : QStringLiteral("Press the key or the pedal for \"%1\" (Escape cancels)...")
                          .arg(allActions().at(action).title()));
    // Every key of this dialog comes here first, before a button or the list can use it.
    qApp->installEventFilter(this);
}

void TStageForm::cancelLearning()
{
    if (isLearning())
        finishLearning(QStringLiteral("Learning cancelled: nothing changed."));
}

void TStageForm::finishLearning(const QString &message)
{
    qApp->removeEventFilter(this);
    m_learning = -1;
    m_ui->ButtonLearn->setText(QStringLiteral("&Learn"));
    m_ui->LabelLearn->setText(message);
}

void TStageForm::learnKey(const QKeySequence &key)
{
    const int action = m_learning;
    if (allActions().at(action).command == Command::SongByProgram) {
        finishLearning(QStringLiteral("\"%1\" takes a program change only.")
                           .arg(allActions().at(action).title()));
        return;
    }
    const QString refused = m_bindings.bindKey(action, key);
    showBinding(action);
    finishLearning(refused.isEmpty() ? QStringLiteral("%1 now runs \"%2\".")
                                           .arg(keyText(key), allActions().at(action).title())
                                     : refused);
}

void TStageForm::learnMidi(const platform::MidiMessage &press)
{
    if (!isLearning())
        return;
    const int action = m_learning;
    const bool anyChannel = m_ui->CheckBoxAnyChannel->isChecked();
    MidiBinding midi = MidiBinding::fromPress(press, anyChannel);
    if (allActions().at(action).command == Command::SongByProgram) {
        if (press.kind != platform::MidiMessage::Kind::ProgramChange) {
            m_ui->LabelLearn->setText(
                QStringLiteral(
                    "\"%1\" takes a program change only; still learning (Escape cancels)...")
                    .arg(allActions().at(action).title()));
            return;
        }
        midi = MidiBinding{MidiBinding::Kind::ProgramSelectsSong, midi.channel, 0};
    }
    if (midi.isNull())
        return;
    const QString refused = m_bindings.bindMidi(action, midi);
    showBinding(action);
    finishLearning(refused.isEmpty() ? QStringLiteral("%1 now runs \"%2\".")
                                           .arg(midi.displayText(), allActions().at(action).title())
                                     : refused);
}

void TStageForm::clearSelected()
{
    const int action = selectedAction();
    if (action < 0)
        return;
    cancelLearning();
    m_bindings.clear(action);
    showBinding(action);
    m_ui->LabelLearn->setText(
        QStringLiteral("\"%1\" is unbound.").arg(allActions().at(action).title()));
}

bool TStageForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!isLearning() || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
        !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat())
        return true;
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        cancelLearning();
        return true;
    }
    const QKeySequence pressed = pressedKey(*key);
    if (!pressed.isEmpty())
        learnKey(pressed);
    return true;
}

void TStageForm::done(int result)
{
    cancelLearning();
    QDialog::done(result);
}

} // namespace stage
