/*
 * Asks for a product and shows its sales history at the current branch. The search starts from the
 * button or when the code field is left with text in it, and works on the fields held in produto.
 * BtnVisClick then reads the code from EdtCod and stops with a message when there are no sales.
 */
#include "cash/tfrmhistlv.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "catalog/tfrmrhist.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmHistLv::TFrmHistLv(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmHistLv"));
    setWindowTitle(QStringLiteral("Histórico por Produto"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    produto = CampoProduto::cria(corpo, g, 0, [this] { BtnPesqClick(); });
    // EdtCod refers to produto.codigo, which points to a control only after the assignment above,
    // so the filter cannot be installed earlier.
    EdtCod->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(520, 220);
}

bool TFrmHistLv::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the code with text in it searches it.
    if (o == EdtCod && e->type() == QEvent::FocusOut && !EdtCod->text().trimmed().isEmpty())
        BtnPesqClick();
    // The event goes on to the base after the search, so the edit still handles its own loss of
    // focus.
    return TFrmModFiltro::eventFilter(o, e);
}

void TFrmHistLv::BtnPesqClick()
{
    produto.pesquisa(this);
}

void TFrmHistLv::BtnVisClick(QObject* Sender)
{
    const QString codigo = EdtCod->text().trimmed();
    // Without a code nothing is loaded and no message appears.
    if (codigo.isEmpty())
        return;
    core::Ampulheta ampulheta;
    const catalog::HistoricoVendas h = catalog::LeHistoricoVendas(codigo, core::principal().vFilial);
    if (!h.temVendas) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas para este produto"));
        return;
    }
    // The ISBN is read from the table by code, while author and title come from the fields on the
    // form.
    const QString isbn =
        DM->connection().scalar(QStringLiteral("SELECT ISBN1 FROM LIVROS WHERE NBOOK = ?"), {codigo}).toString().trimmed();
    // The first year always; the middle ones when they add up to something, the last
    // when it sold more than it took back.
    const auto regra = [](int i, double total) { return i == 0 || (i < 4 ? total != 0 : total > 0); };
    // The same rule serves both places. A total of -3 keeps index 2 but drops index 4; a total of
    // 0 drops both, and index 0 stays in either case.
    catalog::TFrmRHist rel(h, {regra, regra, "###,##0"},
                           QStringLiteral("Produto: ") + codigo + QStringLiteral(" - ") + isbn +
                               QStringLiteral(" - Autor: ") + EdtAutor->text(),
                           EdtTit->text(), windowTitle(), this);
    ampulheta.desliga();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
