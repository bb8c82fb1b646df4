#pragma once
// A stand-in ui for runs that drive screens without a person: every prompt and
// every choice of file, folder, printer or colour is left without an answer, as if
// cancelled. Messages and modal runs are the subclass's to answer.
#include "platform/ui/ui.h"

namespace nvx::testing {

class UiSemEscolha : public nvx::ui::Ui {
public:
    bool inputText(const QString&, const QString&, QString&, bool) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingFolder(const QString&, const QString&) override { return {}; }
    QString choosePrinter(const QString&, const QString&, int*) override { return {}; }
    QString chooseColor(const QString&, const QString&) override { return {}; }
};

} // namespace nvx::testing
