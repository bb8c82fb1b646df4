#pragma once
// The version history screen: every version's notes, or only the new version's at start-up.
#include "core/forms/tfrmbase.h"
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace nvx::core {

class TFrmHistVer : public TFrmBase {
public:
    explicit TFrmHistVer(QWidget* parent = nullptr);

    // "Todos" (all notes) or "NovaVersao" (the newest, at start-up after a new version).
    QString TipoVisualizacao = QStringLiteral("Todos");

    QLabel* LblTitulo;
    QTableView* Grid;
    QPlainTextEdit* MemoHistorico;
    QPushButton* BtnAtualizar;
    QPushButton* BtnSair;
    QCheckBox* ChkNaoMostrar;

    // Arranges the screen for its mode and loads the notes; called before showing.
    void Prepara();
    void BtnAtualizarClick();
    void BtnSairClick();

private:
    // Reopens TDM.HistVer on the title's notes: all, or only the newest.
    void filtra(bool todas);
    // Whether the newest note differs from the installed version (or there is none).
    bool desatualizado();
    void mostraNota(int linha);
};

} // namespace nvx::core
