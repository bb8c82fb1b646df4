/*
 * Lists the branch's open orders, lets the user mark them and brings the marked ones up to date
 * one by one. BtnFiltrarClick reads the filter fields, opens Pedidos and copies its rows into the
 * in-memory set behind Lista, then closes the query. BtnAtualizarClick takes its orders from that
 * copy and writes each new total back into its row. The constructor runs the first filter itself,
 * so the widgets and the salesperson box must be ready by then. A row with travapr true is loaded
 * unmarked and refused when the user tries to mark it.
 */
#include "orders/reservas/tfrmatualizaprorc.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/atualizaprecos.h"
#include "orders/reservas/componentesreservas.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;

namespace {

// A null travapr counts as unlocked, so asBoolean is asked only of a field that holds a value.
bool travadoPr(db::DataSet& ds)
{
    const db::Field& f = ds[QStringLiteral("travapr")];
    return !f.isNull() && f.asBoolean();
}

} // namespace

TFrmAtualizaPrOrc::TFrmAtualizaPrOrc(QWidget* parent) : TFrmModFiltro(parent), Pedidos(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAtualizaPrOrc"));
    setWindowTitle(nvx::u8("Atualiza Preços de Orçamentos"));
    LblProcesso->setText(nvx::u8("Atualização de Preços de Reservas/Orçamentos em Aberto"));
    LblProcesso->resize(520, LblProcesso->height());
    resize(760, 520);
    // The cast is unchecked and relies on the base form having installed a QVBoxLayout. The filter
    // row, the list and the progress bar go in at positions 0, 1 and 2, ahead of whatever the base
    // placed there.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->setContentsMargins(6, 36, 6, 0);
    auto* g = new QGridLayout;
    EdtPed = caixaRotulada(this, g, "EdtPed", "Pedido", 0);
    EdtNome = caixaRotulada(this, g, "EdtNome", "Cliente", 1);
    core::Maiusculas(EdtNome);
    g->addWidget(core::CriaRotulo(this, "", "Vendedor"), 0, 2);
    EdtVendedor = new QComboBox(this);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    g->addWidget(EdtVendedor, 1, 2);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 1, 3);
    g->setColumnStretch(4, 1);
    v->insertLayout(0, g);
    // "Qtde:" counts the marked orders: each row weighs one.
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("imp"), QStringLiteral("umped"),
                                    [](db::DataSet&) { return 0.0; });
    using C = core::ListaMarcacao::Coluna;
    Lista->setColunas({C{QStringLiteral("nped"), QStringLiteral("#Pedido")}, C{QStringLiteral("nome"), QStringLiteral("Cliente")},
                       C{QStringLiteral("dtped"), QStringLiteral("Data")},
                       C{QStringLiteral("vlped"), QStringLiteral("Valor"), core::ListaMarcacao::Formato::Valor},
                       C{QStringLiteral("vendedor"), QStringLiteral("Vendedor")}, C{QStringLiteral("env"), QStringLiteral("St")},
                       C{QStringLiteral("imp"), QStringLiteral("Imp")}});
    Lista->setLegendas(QStringLiteral("&Todos"), QStringLiteral("&Desmarcar"));
    for (const char* nome : {"LblTotal", "Total"})
        if (auto* w = Lista->findChild<QLabel*>(QLatin1String(nome)))
            w->hide();
    Lista->podeMarcar = [](db::DataSet& ds) { return !travadoPr(ds); };
    Lista->aoRecusar = [] {
        ui::showMessage(nvx::u8("Retire a trava se desejar atualizar os preços deste Orçamento/Reserva"));
    };
    v->insertWidget(1, Lista, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(core::CriaRotulo(this, "LblBarra", "Processamento:"));
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setValue(0);
    rodape->addWidget(Barra, 1);
    v->insertLayout(2, rodape);
    BtnImp->hide();
    BtnAtualizar = BtnVis;
    BtnAtualizar->setText(QStringLiteral("&Atualizar"));
    BtnAtualizar->setToolTip(nvx::u8("Atualiza os preços dos pedidos marcados"));
    // BtnAtualizar is the base form's BtnVis under another pointer. Its earlier connections are
    // dropped before BtnAtualizarClick is wired, or a click would still run them too.
    disconnect(BtnAtualizar, nullptr, nullptr, nullptr);

    // Closing before opening makes the shared query read the salespeople again. The blank first
    // item carries no data, so leaving it selected gives the filter an empty code.
    db::Query& vend = DM->Vendedor;
    vend.close();
    vend.open();
    EdtVendedor->addItem(QString());
    for (vend.first(); !vend.eof(); vend.next())
        EdtVendedor->addItem(textoLinha(vend, "CODIGO") + QStringLiteral(" - ") + textoLinha(vend, "NOME"),
                             textoLinha(vend, "CODIGO"));

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    for (QLineEdit* e : {EdtPed, EdtNome})
        core::AoEnter(e, [this] { BtnFiltrarClick(); });
    Liga(BtnAtualizar, [this] { BtnAtualizarClick(); });
    BtnFiltrarClick();
}

TFrmAtualizaPrOrc::~TFrmAtualizaPrOrc() = default;

void TFrmAtualizaPrOrc::keyPressEvent(QKeyEvent* event)
{
    // Enter on the salesperson filters (the edits filter through AoEnter).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && QApplication::focusWidget() == EdtVendedor) {
        // The event ends here, so the base form's key handling does not act on the same Enter.
        core::Protegido([this] { BtnFiltrarClick(); });
        return;
    }
    TFrmModFiltro::keyPressEvent(event);
}

void TFrmAtualizaPrOrc::BtnFiltrarClick()
{
    const QString ped = EdtPed->text().trimmed();
    bool ok = true;
    // An empty box is passed on as 0, so a typed 0 is refused, as are text, negatives and numbers
    // too big for an int: 3000000000 clears ok and returns before the query, leaving the list as
    // it was.
    const int nped = ped.isEmpty() ? 0 : ped.toInt(&ok);
    if (!ok || (!ped.isEmpty() && nped <= 0)) {
        ui::showMessage(nvx::u8("Número de pedido inválido"));
        EdtPed->setFocus();
        return;
    }
    const QString nome = EdtNome->text().trimmed();
    const QString vendedor = EdtVendedor->currentData().toString();
    core::Ampulheta ampulheta;
    AbrePedidosAbertos(Pedidos, {principal().vFilial, nped, nome, vendedor});
    // The rows keep their stored mark; a locked order is never marked.
    const QString gravada = QStringLiteral("imp");
    // The lambda reads the current row of Pedidos while carrega runs, so the query can be closed
    // only afterwards. recalcula follows because the marks it counts are set here.
    Lista->carrega(Pedidos, [&](db::DataSet& linha) {
        linha[gravada] = travadoPr(Pedidos) ? QStringLiteral("N") : Pedidos[gravada].asString().trimmed();
    });
    Pedidos.close();
    Lista->recalcula();
    Barra->setValue(0);
}

void TFrmAtualizaPrOrc::BtnAtualizarClick()
{
    db::MemDataSet& l = Lista->Lista;
    if (!l.active() || Lista->qtde() == 0)
        return;
    QStringList travados;
    {
        core::Ampulheta ampulheta;
        // The maximum is the number of marked orders, not of rows: with 120 marked out of 300 the
        // bar runs to 120, since skipped rows do not advance feitos.
        Barra->setMaximum(Lista->qtde());
        Barra->setValue(0);
        l.disableControls();
        int feitos = 0;
        for (l.first(); !l.eof(); l.next()) {
            if (!Lista->marcada())
                continue;
            const int nped = l[QStringLiteral("nped")].asInteger();
            // The row shows the value stored and is done; a locked order stays marked.
            if (const std::optional<Currency> valor = AtualizaPrecosPedido(nped, l[QStringLiteral("op")].asString().trimmed())) {
                l.edit();
                l[QStringLiteral("vlped")] = valor->toDouble();
                l[QStringLiteral("imp")] = QStringLiteral("N");
                l.post();
            } else {
                travados << QString::number(nped);
            }
            Barra->setValue(++feitos);
            // Every 50 orders the pending events are handled so the window can repaint. User input
            // is held back, or a second click could start this loop again while it is still
            // walking the same rows.
            if (feitos % 50 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // Updated rows have lost their mark by now, so the totals are recounted once the walk is
        // over. The block then ends the Ampulheta before the message appears.
        l.enableControls();
        l.first();
        Lista->recalcula();
    }
    if (!travados.isEmpty())
        ui::showMessage(nvx::u8("Pedidos não atualizados, travados em outra estação: ") + travados.join(QStringLiteral(", ")));
}

} // namespace nvx::orders
