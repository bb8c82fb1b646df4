/*
 * Takes collection instalments through three steps: filter, write to a spreadsheet, mark in the
 * database. BtnFiltrarClick opens Atr, BtnOKClick writes its rows to the file and BtnGravarClick
 * marks the instalments of that same open query, so the sheet and the marks come from one result
 * set. The buttons are enabled in that order. gerada_ and arquivo_ remember a sheet that is
 * written but not yet marked, and formCloseQuery uses them to ask before leaving and to delete the
 * file.
 */
#include "receivables/tfrmplancobr.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"
#include "receivables/planilharemessa.h"
#include "receivables/telacobranca.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

TFrmPlanCobr::TFrmPlanCobr(QWidget* parent) : core::TFrmPerg(parent), Atr(&DM->connection())
{
    setObjectName(QStringLiteral("FrmPlanCobr"));
    setWindowTitle(QStringLiteral("Crediário"));
    setFixedSize(700, 320);
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* titulo = core::CriaRotulo(corpo, "LblTitulo", "Planilha de Remessa de Cobrança");
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto* g = new QGridLayout;
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "até", 1);
    TpData = new core::GrupoRadio(corpo, "TpData", "Tipo", {"Dt Venda", "Vencimento"}, 0);
    g->addWidget(TpData, 0, 2, 2, 1);
    Pessoa = new core::GrupoRadio(corpo, "Pessoa", "Pessoa", {"Ambos", "Física", "Jurídica"}, 0);
    g->addWidget(Pessoa, 0, 3, 2, 1);
    BtnFiltrar = CampoCriterio(g, core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5), "BtnFiltrar", "", 4);
    BtnFiltrar->setAutoDefault(false);
    v->addLayout(g);
    auto* g2 = new QGridLayout;
    NomeArq = CampoCriterio(g2, new QLineEdit(corpo), "NomeArq", "Arquivo", 0);
    BtnSelArq = CampoCriterio(g2, core::CriaBotao(corpo, "BtnSelArq", "..."), "BtnSelArq", "", 1);
    BtnSelArq->setAutoDefault(false);
    Total = CampoCriterio(g2, core::CriaRotulo(corpo, "Total", "0"), "Total", "Total", 2);
    v->addLayout(g2);
    LblOp = core::CriaRotulo(corpo, "LblOp", "Criação da Planilha");
    LblOp->hide();
    v->addWidget(LblOp);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    v->addWidget(Barra1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("Planilha"));
    BtnCancelar->setText(QStringLiteral("Sair"));
    BtnGravar = core::CriaBotao(Panel1, "BtnGravar", "Gravar", 9);
    BtnGravar->setGeometry(BtnCancelar->x() + 93, BtnOK->y(), BtnOK->width(), BtnOK->height());
    // Neither button has anything to work on yet: BtnOK waits for a filter that finds rows,
    // BtnGravar for a written sheet.
    BtnOK->setEnabled(false);
    BtnGravar->setEnabled(false);
    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    core::LISTA_IMAGENS(this);
}

void TFrmPlanCobr::BtnSelArqClick()
{
    QString a = ui::ui().saveFileName(QStringLiteral("Planilha de Remessa de Cobrança"), NomeArq->text(),
                                      QStringLiteral("Planilha Excel (*.xlsx)"));
    // An empty name means the dialog was cancelled, and the earlier choice stays.
    if (a.isEmpty())
        return;
    // The extension is added only when there is none: "remessa" becomes "remessa.xlsx", while
    // "remessa.v1" is kept because "v1" counts as its suffix.
    if (QFileInfo(a).suffix().isEmpty())
        a += QStringLiteral(".xlsx");
    NomeArq->setText(a);
}

void TFrmPlanCobr::travaCriterios(bool travados)
{
    // NomeArq and BtnSelArq are left out, so the destination can still be changed after filtering.
    for (QWidget* w : std::initializer_list<QWidget*>{Pessoa, TpData, BtnFiltrar, EdtInicio, EdtFim})
        w->setEnabled(!travados);
}

void TFrmPlanCobr::BtnFiltrarClick()
{
    if (!DatasValidas(EdtInicio, EdtFim))
        return;
    CriteriosPlanCobr c;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    c.tpData = TpData->currentIndex();
    c.pessoa = Pessoa->currentIndex();
    c.hoje = core::agoraServidor().date();
    LblOp->setText(QStringLiteral("Criação da Planilha"));
    LblOp->show();
    // The criteria are locked before the query opens and stay locked when it finds rows, so what
    // is on screen keeps describing the rows held in Atr. They are released just when nothing was
    // found, for another try.
    travaCriterios(true);
    BtnCancelar->setEnabled(false);
    const bool achou = AbrePlanilhaRemessa(Atr, c);
    BtnCancelar->setEnabled(true);
    if (!achou) {
        travaCriterios(false);
        ui::warning(QStringLiteral("Não existem boletos com estes critérios"));
        return;
    }
    // The count is formatted as an amount with zero decimals.
    Total->setText(formatMoney(Atr.recordCount(), 0));
    BtnOK->setEnabled(true);
}

void TFrmPlanCobr::BtnOKClick()
{
    if (!Atr.active() || Atr.isEmpty())
        return;
    QString arquivo = NomeArq->text().trimmed();
    if (arquivo.isEmpty()) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Selecione um diretório de destino antes de continuar."), ui::Icon::Error);
        NomeArq->setFocus();
        return;
    }
    // A name without a folder resolves against the current directory, so it passes this check.
    if (!QFileInfo(arquivo).absoluteDir().exists()) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Selecione um diretório válido."), ui::Icon::Error);
        return;
    }
    // The name may have been typed by hand without going through BtnSelArqClick, so the extension
    // is completed here as well.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    // The range is the row count, so the callback can pass the number of rows done straight to the
    // bar.
    Barra1->setMaximum(Atr.recordCount());
    const bool ok = GravaPlanilhaRemessa(arquivo, Atr, [this](int feitos, int) { Barra1->setValue(feitos); });
    Barra1->setValue(0);
    if (!ok) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar a planilha."), ui::Icon::Error);
        return;
    }
    // Keeps the name with its extension, since this is the file formCloseQuery has to delete if
    // the marking is given up.
    arquivo_ = arquivo;
    gerada_ = true;
    BtnGravar->setEnabled(true);
    ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
}

void TFrmPlanCobr::BtnGravarClick()
{
    if (!gerada_ || !Atr.active())
        return;
    LblOp->setText(QStringLiteral("Gravando arquivo de remessa..."));
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // Lets the new label and the disabled buttons be painted before the marking occupies the
    // thread.
    QApplication::processEvents();
    const QString recusa = MarcaCobranca(DM->connection(), ParcelasDaPlanilha(Atr));
    BtnCancelar->setEnabled(true);
    // A refusal leaves gerada_ set and Atr open, so the user can try again, and leaving still asks
    // about the sheet.
    if (!recusa.isEmpty()) {
        BtnOK->setEnabled(true);
        ui::warning(recusa);
        return;
    }
    // Cleared before the form is ended, so formCloseQuery neither asks nor deletes the sheet that
    // has now been recorded.
    gerada_ = false;
    Atr.close();
    setModalResult(ui::mrOk);
}

bool TFrmPlanCobr::formCloseQuery()
{
    // Without a pending sheet there is nothing to lose, and the form closes without a question.
    if (!gerada_)
        return true;
    if (ui::ui().message(QStringLiteral("Atenção!!!"), QStringLiteral("O arquivo gerado não foi gravado.\rSair sem gravar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return false;
    // The agency must not get instalments that were never marked.
    QFile::remove(arquivo_);
    gerada_ = false;
    return true;
}

} // namespace nvx::receivables
