/*
 * Builds the dialog for picking one student from DM->Alunos: a grid above two buttons. The signal
 * handlers only set the modal result and hand back no student themselves.
 */
#include "parties/tfrmselalunos.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::parties {

using core::DM;

TFrmSelAlunos::TFrmSelAlunos(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSelAlunos"));
    setWindowTitle(QStringLiteral("Selecione o aluno"));
    auto* lay = new QVBoxLayout(this);
    // Fields and headings pair up by position: NOME is shown as Nome and SERIE as Série/Turma, so
    // a new column needs an entry in both lists.
    Grid = core::CriaGradeLista(this, &DM->Alunos, {QStringLiteral("NOME"), QStringLiteral("SERIE")},
                                {QStringLiteral("Nome"), QStringLiteral("Série/Turma")});
    lay->addWidget(Grid);
    auto* botoes = new QHBoxLayout;
    BtnSelecionar = core::CriaBotao(this, "BtnSelecionar", "&Selecionar");
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Cancelar");
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    // A double click gives the same mrOk as BtnSelecionar.
    connect(Grid, &QTableView::doubleClicked, this, [this] { setModalResult(ui::mrOk); });
    connect(BtnSelecionar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

} // namespace nvx::parties
