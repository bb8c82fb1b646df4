/*
 * One screen serves three kinds of open items, and the constructor's tipoCF fixes which: "FF" for
 * supplier orders, "EF" for sales with future delivery, anything else for customer reservations.
 * The two flags set from it steer the captions, the columns, the tables queried and the routine
 * that saves. BtnFiltrarClick builds the query and passes it to ListaItensAbertos together with
 * Ped, Lista and the save button. BtnOKClick then collects the marked rows, sends them in one call
 * to the routine for that kind and closes the screen.
 */
#include "orders/reservas/tfrmbxped.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/baixaentregafutura.h"
#include "orders/reservas/baixaitens.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

TFrmBxPed::TFrmBxPed(const QString& tipoCF, QWidget* parent)
    : TFrmBase(parent), fornecedor_(tipoCF == QLatin1String("FF")), entregaFutura_(tipoCF == QLatin1String("EF")),
      Ped(&DM->connection())
{
    setObjectName(QStringLiteral("FrmBxPed"));
    setWindowTitle(entregaFutura_ ? QStringLiteral("Entrega Futura") : QStringLiteral("Baixa/Cancelamento"));
    setProperty("HelpContext", fornecedor_ ? 2077 : 3011);
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    LblProcesso = rotuloProcesso(this, fornecedor_      ? "Baixa/Cancelamento de Pedidos"
                                       : entregaFutura_ ? "Baixa de Venda com Entrega Futura"
                                                        : "Baixa/Cancelamento de Reservas");
    v->addWidget(LblProcesso);

    auto* g = new QGridLayout;
    const auto caixa = [&](const char* nome, const char* rotulo, int coluna) { return caixaRotulada(this, g, nome, rotulo, coluna); };
    EdtNPed = caixa("EdtNPed", "Pedido:", 0);
    DBCF = caixa("DBCF", fornecedor_ ? "Fornec:" : "Cliente", 1);
    // caixaRotulada leaves its caption in row 0 above the edit, so the label is fetched back from
    // the grid. This has to follow the creation of DBCF in column 1.
    LblParte = qobject_cast<QLabel*>(g->itemAtPosition(0, 1)->widget());
    BtnCF = core::CriaBotao(this, "BtnCF", fornecedor_ ? "&F" : "&C", 5,
                            fornecedor_ ? "Selecione o fornecedor" : "Selecione o cliente");
    g->addWidget(BtnCF, 1, 2);
    if (!fornecedor_)
        DBCF->setToolTip(QStringLiteral("Digite/Selecione o cliente"));
    LblCF = core::CriaRotulo(this, "LblCF", fornecedor_ ? "Todos os fornecedores" : "Todos os clientes");
    g->addWidget(LblCF, 1, 3);
    EdtCod = caixa("EdtCod", "Código", 4);
    EdtTit = caixa("EdtTit", "Título", 5);
    EdtData = caixa("EdtData", "Dt Limite", 6);
    EdtData->setText(formatShortDate(principal().fDataHoraServidor->pegaData()));
    // Future deliveries have no limit date. The edit and its caption are both hidden, and
    // BtnFiltrarClick neither parses the date nor adds the condition.
    if (entregaFutura_) {
        EdtData->hide();
        g->itemAtPosition(0, 6)->widget()->hide();
    }
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "F&iltrar", 5);
    g->addWidget(BtnFiltrar, 1, 7);
    v->addLayout(g);

    // The row's value is the whole i.qtde times prunit, so 3 copies at 25.00 weigh 75.00. The
    // quantity in qtbaixa is not taken off here; it has its own column, "Rec".
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("baixa"), QStringLiteral("qtde"),
                                    [](db::DataSet& ds) { return ds[QStringLiteral("qtde")].asInteger() *
                                                                 ds[QStringLiteral("prunit")].asFloat(); });
    Lista->setLegendas(QStringLiteral("&Marca todos"), QStringLiteral("&Desmarcar"));
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    std::vector<C> colunas{C{QStringLiteral("dtped"), QStringLiteral("Data")},
                           C{QStringLiteral("nped"), QStringLiteral("Pedido")},
                           C{QStringLiteral("nbook"), QStringLiteral("#Livro")},
                           C{QStringLiteral("title"), u8("Título")},
                           C{QStringLiteral("edition"), QStringLiteral("Ed")}};
    // Only supplier orders show the item's branch, which comes from i.filial and can differ from
    // the h.filial the query selects by. It is pushed before the closing columns so that "Fi"
    // stands between the edition and the price.
    if (fornecedor_)
        colunas.push_back(C{QStringLiteral("filial"), QStringLiteral("Fi")});
    colunas.insert(colunas.end(), {C{QStringLiteral("prunit"), QStringLiteral("Pr Custo"), F::Valor},
                                   C{QStringLiteral("qtde"), QStringLiteral("Qtde"), F::Inteiro},
                                   C{QStringLiteral("qtbaixa"), QStringLiteral("Rec"), F::Inteiro},
                                   C{QStringLiteral("baixa"), QStringLiteral("Bx")}});
    Lista->setColunas(colunas);
    // The list is still empty here, so neither marking everything nor saving is offered yet.
    Lista->BtnMTodos->setEnabled(false);
    v->addWidget(Lista, 1);

    auto* rodape = new QHBoxLayout;
    BtnFichaLv = core::CriaBotao(this, "BtnFichaLv", "&Histórico", 4, "Ficha/Histórico do produto");
    BtnOK = core::CriaBotao(this, "BtnOK", "&Gravar", 1);
    BtnOK->setEnabled(false);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    rodape->addWidget(BtnFichaLv);
    rodape->addStretch(1);
    rodape->addWidget(BtnOK);
    rodape->addWidget(BtnSair);
    // Enter in the edits must reach the filter wired below, and in a dialog an auto-default button
    // could be pressed by it instead.
    for (QPushButton* b : {BtnFichaLv, BtnOK, BtnSair, BtnCF, BtnFiltrar})
        b->setAutoDefault(false);
    v->addLayout(rodape);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnFichaLv, [this] { BtnFichaLvClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { close(); });
    // The name lookup can raise on each keystroke, and an exception must not pass through a Qt
    // signal, so the call runs inside Protegido.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBCFChange(); }); });
    // Marking enables the save; "&Desmarcar" disables it again, unmarking one row does not.
    Lista->aoAlternar = [this] {
        if (Lista->marcada())
            BtnOK->setEnabled(true);
    };
    // The caption is compared after the click, when "&Desmarcar" means the rows have just been
    // marked. It must stay equal to the legend passed to setLegendas.
    connect(Lista->BtnMTodos, &QPushButton::clicked, this,
            [this] { BtnOK->setEnabled(Lista->BtnMTodos->text() == QLatin1String("&Desmarcar")); });
    for (QLineEdit* e : {EdtNPed, DBCF, EdtCod, EdtTit, EdtData})
        core::AoEnter(e, [this] { BtnFiltrarClick(); });
}

TFrmBxPed::~TFrmBxPed() = default;

// The name is looked up only from the sixth character on; a shorter text clears the label, which
// spares a search for each of the first keystrokes. The kind of register, "F" or "C", follows the
// mode.
void TFrmBxPed::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    LblCF->setText(codigo.size() > 5 ? Bib::NomeCliforn(codigo, fornecedor_ ? QStringLiteral("F") : QStringLiteral("C"))
                                     : QString());
}

void TFrmBxPed::BtnCFClick()
{
    const QVariantMap e =
        fornecedor_ ? core::escolheEmTela({QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}},
                                          this, QStringLiteral("BtnCFClick"))
                    : core::escolheEmTela({QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}},
                                          this, QStringLiteral("BtnCFClick"));
    // An empty map means nothing was chosen, and the fields keep what they had.
    if (e.isEmpty())
        return;
    // Setting the code fires DBCFChange at once, which writes the label itself. The chosen name is
    // set afterwards so that it is the one that stays.
    DBCF->setText(e.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(e.value(QStringLiteral("NOME")).toString());
    DBCF->setFocus();
}

// An order number replaces the customer or supplier, code, title and date conditions; the branch,
// the open state and the kind of order apply in either case. Outside future delivery the limit
// date must be valid even when a number is typed, because it is checked first.
void TFrmBxPed::BtnFiltrarClick()
{
    QDate limite;
    if (!entregaFutura_ && !Bib::TentaConverteData(EdtData->text(), &limite)) {
        ui::showMessage(u8("Data inválida"));
        EdtData->setFocus();
        return;
    }
    // The item table, the header table and the source of the branch column vary by mode, so they
    // are put in by arg from fixed texts: a reservation reads ctrped with reserva, a future
    // delivery ctr with movcli. Typed values are bound as parameters instead.
    const QString tabela = fornecedor_ ? QStringLiteral("pedfor") : entregaFutura_ ? QStringLiteral("movcli") : QStringLiteral("reserva");
    QString sql = QStringLiteral(
                      "select h.dtped, h.nped, i.nreg, i.nbook, i.qtde, i.qtbaixa, i.baixa, i.prunit, %3 as filial, "
                      "l.isbn1, l.author, l.title, l.edition "
                      "from %2 h join %1 i on i.nped = h.nped join livros l on l.nbook = i.nbook "
                      "where h.filial = :filial and coalesce(i.baixa, '') = '' and h.op = :op")
                      .arg(tabela, entregaFutura_ ? QStringLiteral("ctr") : QStringLiteral("ctrped"),
                           entregaFutura_ ? QStringLiteral("h.filial") : QStringLiteral("i.filial"));
    QList<QPair<QString, QVariant>> params{
        {QStringLiteral("filial"), principal().vFilial},
        {QStringLiteral("op"), fornecedor_ ? QStringLiteral("P") : entregaFutura_ ? QStringLiteral("I") : QStringLiteral("R")}};
    // Keeps the condition and its value in step, so each placeholder added to the text has its
    // parameter.
    const auto criterio = [&](const char* condicao, const QString& nome, const QVariant& valor) {
        sql += QLatin1String(condicao);
        params.append({nome, valor});
    };
    // Added ahead of the branch on the order number, so it also limits a search by number.
    if (fornecedor_)
        sql += QStringLiteral(" and h.env = 'E'");
    const QString nped = EdtNPed->text().trimmed();
    if (!nped.isEmpty()) {
        // The order number alone, whatever else is typed.
        criterio(" and h.nped = :nped", QStringLiteral("nped"), nped.toLongLong());
    } else {
        if (const QString cf = DBCF->text().trimmed(); !cf.isEmpty())
            criterio(" and h.cliforn = :cf", QStringLiteral("cf"), cf);
        // Up to 6 characters are a product number, more are an ISBN tried as typed and in the form
        // OutraFormaISBN returns. The first call opens a parenthesis and the second closes it,
        // keeping the "or" inside the other conditions.
        if (const QString cod = EdtCod->text().trimmed(); cod.size() > 6) {
            criterio(" and (l.isbn1 = :isbn", QStringLiteral("isbn"), cod);
            criterio(" or l.isbn1 = :outra)", QStringLiteral("outra"), Bib::OutraFormaISBN(cod));
        } else if (!cod.isEmpty()) {
            criterio(" and i.nbook = :nbook", QStringLiteral("nbook"), cod);
        }
        if (const QString tit = EdtTit->text().trimmed(); !tit.isEmpty())
            criterio(" and l.title like :tit", QStringLiteral("tit"), QString(tit + QLatin1Char('%')));
        // On or before the limit day, whatever the time of the order.
        if (!entregaFutura_)
            criterio(" and h.dtped < :limite", QStringLiteral("limite"), QDateTime(limite.addDays(1), QTime(0, 0)));
    }
    // The final nreg gives items of the same order a fixed sequence from one filter to the next.
    sql += QStringLiteral(" order by h.dtped, h.nped, i.nreg");
    ListaItensAbertos(this, Ped, sql, params, *Lista, BtnOK);
}

void TFrmBxPed::BtnFichaLvClick()
{
    abreHistoricoProduto(Lista->Lista);
}

// The marked rows are gathered first, with the grid detached, and saved in a single call. Items
// that another station had already closed come back by name in jaBaixados; they are reported and
// the screen still closes.
void TFrmBxPed::BtnOKClick()
{
    db::MemDataSet& l = Lista->Lista;
    QList<qint64> nregs;
    if (l.active()) {
        l.disableControls();
        for (l.first(); !l.eof(); l.next())
            if (Lista->marcada())
                nregs << l[QStringLiteral("nreg")].value().toLongLong();
        l.first();
        l.enableControls();
    }
    // Both routines return a result with a jaBaixados list, and only that list is kept, so one
    // variable serves the three modes. It lives outside the block because the Ampulheta must end
    // before the message is shown.
    QStringList jaBaixados;
    {
        core::Ampulheta ampulheta;
        // A failure raises to the application's handler: nothing kept, the screen and its marks stay.
        jaBaixados = entregaFutura_
                         ? BaixaEntregaFutura(nregs).jaBaixados
                         : CancelaItensPedido(DM->connection(), fornecedor_ ? TipoBaixa::Fornecedor : TipoBaixa::Reserva, nregs)
                               .jaBaixados;
    }
    if (!jaBaixados.isEmpty())
        ui::showMessage(u8("Itens já baixados em outra estação: ") + jaBaixados.join(QStringLiteral(", ")));
    l.close();
    close();
}

} // namespace nvx::orders
