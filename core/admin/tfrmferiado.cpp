/*
 * Keeps the holiday list in step with a date edit that is not bound to the dataset. Incluir,
 * Alterar and a double click on the grid first let the base class act, then fill DBData if the
 * record page is showing; Confirmar takes the opposite way, writing the row before the base class
 * confirms. DBDataExit refreshes the weekday label after each of these loads and on every change
 * of date.
 */
#include "core/admin/tfrmferiado.h"

#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::core {

TFrmFeriado::TFrmFeriado(QWidget* parent) : TFrmManPageControl(&DM->Feriados, parent)
{
    setObjectName(QStringLiteral("FrmFeriado"));
    setWindowTitle(QStringLiteral("Cadastro de Feriados"));
    setFixedSize(349, 257);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    // The query is shared through the data module, so it may be open already; it is opened here
    // just when it is not.
    if (!DM->Feriados.active())
        DM->Feriados.open();
    Modelo()->setColumns({QStringLiteral("DTFERIADO"), QStringLiteral("NOME")},
                         {QStringLiteral("Data"), QStringLiteral("Descrição")});

    LbPesquisa->setText(QStringLiteral("Data:"));
    EdtPesquisa->setInputMask(QStringLiteral("99/99/99;_"));
    EdtPesquisa->setToolTip(QStringLiteral("Digite a data para pesquisa"));
    BtnVisualizar->hide();
    BtnSair->move(248, BtnSair->y());

    CriaRotulo(TbsFicha, "LblData", "Data")->setGeometry(16, 40, 60, 16);
    DBData = new QDateEdit(TbsFicha);
    DBData->setObjectName(QStringLiteral("DBData"));
    DBData->setToolTip(QStringLiteral("Digite a Data do Feriado"));
    DBData->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    DBData->setGeometry(16, 58, 90, 22);
    LblDsemana = CriaRotulo(TbsFicha, "LblDsemana", "Dia da semana");
    LblDsemana->setGeometry(116, 60, 160, 16);
    CriaRotulo(TbsFicha, "LblNome", "Descrição")->setGeometry(16, 88, 80, 16);
    DBNome = new QLineEdit(TbsFicha);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setToolTip(QStringLiteral("Digite o nome do feriado"));
    DBNome->setMaxLength(40);
    DBNome->setGeometry(16, 106, 300, 22);
    Maiusculas(DBNome);
    VinculaCampo(DBNome, QStringLiteral("NOME"));
    connect(DBData, &QDateEdit::dateChanged, this, [this] { DBDataExit(); });
}

void TFrmFeriado::Incluir()
{
    TFrmManPageControl::Incluir();
    // The base class may not have reached the record page; the date edit is then left alone.
    if (!NaFicha())
        return;
    DBData->setDate(QDate::currentDate());
    // Called by hand because dateChanged is not emitted when the edit already holds today's date,
    // and the label would keep its old text.
    DBDataExit();
    DBData->setFocus();
}

void TFrmFeriado::Alterar()
{
    TFrmManPageControl::Alterar();
    if (NaFicha())
        mostraDataDaLinha();
}

void TFrmFeriado::GrdManutencaoDblClick()
{
    TFrmManPageControl::GrdManutencaoDblClick();
    if (NaFicha())
        mostraDataDaLinha();
}

void TFrmFeriado::mostraDataDaLinha()
{
    DBData->setDate(DM->Feriados[QStringLiteral("DTFERIADO")].asDate());
    DBDataExit();
}

void TFrmFeriado::Confirmar()
{
    // Both values have to be in the row before the base Confirmar runs; with no edit in progress
    // there is no row to write to.
    if (DM->Feriados.editing()) {
        DM->Feriados[QStringLiteral("DTFERIADO")].setValue(DBData->date());
        // The edit shows what is typed in upper case; the row takes it as shown.
        DM->Feriados[QStringLiteral("NOME")].setValue(DBNome->text());
    }
    TFrmManPageControl::Confirmar();
}

void TFrmFeriado::DBDataExit()
{
    LblDsemana->setText(Bib::DiaDaSemana(DBData->date()));
}

void TFrmFeriado::EdtPesquisaChange()
{
    QDate data;
    // A half-typed date such as 25/1 leaves the current row where it is.
    if (!Bib::DataDigitadaCompleta(EdtPesquisa->text(), &data))
        return;
    DM->Feriados.locate(QStringLiteral("DTFERIADO"), data);
}

} // namespace nvx::core
