/*
 * Lists products in stock that have not sold since a limit date, for one publisher or all, and
 * sends the rows to a report. The constructor proposes a date and sets a fixed caption in
 * LblProcesso; BtnVisClick validates the date, queries the current branch and builds the report
 * only when there are rows.
 */
#include "cash/tfrmenvestoque.h"
#include "cash/analises/envelhecimentoestoque.h"
#include "cash/campodatatexto.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrenvestoque.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmEnvEstoque::TFrmEnvEstoque(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmEnvEstoque"));
    setWindowTitle(QStringLiteral("Envelhecimento do Estoque"));
    LblProcesso->setText(QStringLiteral("Produtos disponiveis sem vendas"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblDtFim", "Data limite da última venda:"), 0, 0);
    DtFim = CriaCampoData(corpo, "DtFim", "Digite/Selecione a data da última venda");
    g->addWidget(DtFim, 0, 1);
    // The default is exactly 365 days before the server's date, not the same day last year:
    // 01/03/2024 gives 02/03/2023, because 29/02/2024 lies in between.
    DtFim->setText(DataDoServidor().addDays(-365).toString(QStringLiteral("dd/MM/yyyy")));
    CriaCampoEditoraLigado(this, corpo, g, 1, EdtEdit, BtnEditora, LblEditora);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(500, 200);
}

void TFrmEnvEstoque::BtnVisClick(QObject* Sender)
{
    QDate limite;
    // Both tests are needed: LeData reports whether the text was accepted, and isValid makes sure
    // that a real date came out, as the query cannot do without a limit.
    if (!LeData(DtFim, limite) || !limite.isValid()) {
        ui::showMessage(QStringLiteral("Data inválida"));
        DtFim->setFocus();
        return;
    }
    const QString editora = EdtEdit->text().trimmed();
    core::Ampulheta ampulheta;
    const auto linhas = envelhecimentoEstoque(DM->connection(), limite, core::principal().vFilial, editora);
    ampulheta.desliga();
    if (linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem produtos em estoque sem vendas após esta data"));
        return;
    }
    TFrmREnvEstoque rel(linhas, this);
    rel.QR.title = windowTitle();
    rel.Tit = QStringLiteral("Produtos Disponíveis sem vendas após ") + DtFim->text().trimmed();
    // The publisher line appears only when a code was typed; it joins the trimmed code used in the
    // query with the name shown in LblEditora.
    if (!editora.isEmpty())
        rel.Editora = QStringLiteral("Editora: ") + editora + QStringLiteral(" - ") + LblEditora->text();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
