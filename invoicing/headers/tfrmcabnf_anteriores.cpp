// The earlier operations an incoming note settles, found for the party and loaded
// into the data module's pending buffers that the order screen and the XML review
// write off: consignments and the symbolic returns made of them, vouchers, exams and
// sales returned, open supplier and branch orders and the exit note the deposit
// sends back. Nothing is written here.
#include "core/bib/bib_produtos.h"
#include "core/forms/gruporadio.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/headers/camposcabecalho.h"
#include "invoicing/headers/regrascabecalho.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/headers/tfrmcabnf.h"
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <numeric>

namespace nvx::invoicing {

using core::DM;

namespace {

// Ends in "where ", so a condition appended to it starts straight with a test. ChecaCF and
// VendaDevSimbExame both build on it.
const QString kCabecalhosCtr = QStringLiteral("select dtped, nped, filial, op, tipo, nf, vendedor from ctr where ");

// A typed note or order number, as the whole number it must be; 0 when it is none.
int numeroDigitado(const QLineEdit* e)
{
    // Letters, a negative number or one too large for an int give 0. ChecaCF keeps digitouNota and
    // digitouPedido beside the result, since 0 does not tell an empty field from an unusable one.
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The headers of `onde` counted, then opened into their pending buffer.
bool abrePendentes(db::Query& cabecalhos, const QString& selecao, const QString& onde, const QString& ordem,
                   const QVariantMap& valores)
{
    // The count wraps the same select, so a distinct in it is respected and an order with five
    // open items counts once. The order clause is added only for the real opening. DM must be set.
    db::Query conta(&DM->connection());
    conta.setSql(QStringLiteral("select count(*) as n from (") + selecao + onde + QStringLiteral(") t"));
    for (auto it = valores.begin(); it != valores.end(); ++it)
        conta.setParam(it.key(), it.value());
    conta.open();
    const bool achou = conta[QStringLiteral("n")].asInteger() > 0;
    // Opened even when the count is 0, so the buffer follows the new condition instead of keeping
    // the headers of an earlier search.
    core::AbreCabecalhos(cabecalhos, selecao + onde + ordem, valores);
    return achou;
}

} // namespace

// Names the supplier's symbolic returns (op Q) that still have an open item, for the question in
// ChecaCF; empty when there are none. Note 120 followed by an order 45 without a note gives "NF
// 120 Ped 45 ".
QString TFrmCabNF::TemNFDevSimb()
{
    db::Query q(&DM->connection());
    // The join gives one row per open item, so distinct is needed to name each order once. A baixa
    // that is null or blank marks the item as open.
    q.setSql(QStringLiteral("select distinct c.nped, c.nf from ctr c inner join movfor m on m.nped=c.nped"
                            " where c.cliforn=:c and c.op='Q' and c.filial=:f and (m.baixa is null or m.baixa='')"
                            " order by c.nped"));
    q.setParam(QStringLiteral("c"), DBForn->text().trimmed());
    q.setParam(QStringLiteral("f"), core::principal().vFilial);
    q.open();
    QString lista;
    for (q.first(); !q.eof(); q.next()) {
        const int nf = q[QStringLiteral("nf")].asInteger();
        lista += nf > 0 ? QStringLiteral("NF ") + QString::number(nf) + QLatin1Char(' ')
                        : QStringLiteral("Ped ") + q[QStringLiteral("nped")].asString() + QLatin1Char(' ');
    }
    return lista;
}

// Opens the earlier operations that the current one settles, after checking the party. The
// lettered sections are not exclusive: a purchase can pass through both D and F. True does not
// always mean that something was found, since open orders are optional and an empty search for
// them still lets the entry go on.
bool TFrmCabNF::ChecaCF()
{
    if (LblForn->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Cliente/Fornecedor não cadastrado"));
        return false;
    }
    const QString& op = core::contexto().Op;
    const QString cf = DBForn->text().trimmed();
    const QString filial = core::principal().vFilial;
    // "Dated after" the start day: stamped after its midnight.
    const QDateTime desde(DataDoCampo(DtLimite), QTime(0, 0));
    const int nota = numeroDigitado(NFDevSimb);
    const int pedido = numeroDigitado(PedDevSimb);
    const bool digitouNota = !NFDevSimb->text().trimmed().isEmpty();
    const bool digitouPedido = !PedDevSimb->text().trimmed().isEmpty();
    // The parameters most searches share. Sections that need more copy the map first, so the names
    // one adds do not reach the next.
    QVariantMap v{{QStringLiteral("c"), cf}, {QStringLiteral("f"), filial}};
    bool resultado = false;

    // A. Consignment settlement.
    if (op == QLatin1String("Compra Csg")) {
        const bool todas = BxDevSimbPendentes->isChecked();
        // With no number typed and the box clear, the search goes for the consignments themselves
        // (op 5) instead of the symbolic returns (op Q).
        const bool nada = !digitouNota && !digitouPedido && !todas;
        QString abertas;
        if (nada) {
            abertas = TemNFDevSimb();
            // No is the default, and an answer other than Yes stops here with the focus where the
            // number of the open return can be typed.
            if (!abertas.isEmpty()
                && ui::ui().message(QStringLiteral("Atenção !!!"),
                                    QStringLiteral("Este fornecedor tem NF/Ped Dev Simbólica em aberto:\r") + abertas
                                        + QStringLiteral("\rDeseja fazer acerto diferente desta(s) nota(s)/pedido(s)?"),
                                    ui::Icon::Question, ui::Yes | ui::No, ui::No)
                       != ui::Yes) {
                NFDevSimb->setFocus();
                return false;
            }
        }
        // A typed note wins over a typed order, and both win over the box: with note 120 and order
        // 45 typed, only note 120 is searched.
        QString onde = QStringLiteral("cliforn=:c and filial=:f and ");
        QVariantMap p = v;
        if (digitouNota) {
            onde += QStringLiteral("nf=:nf and op='Q'");
            p.insert(QStringLiteral("nf"), nota);
        } else if (digitouPedido) {
            onde += QStringLiteral("nped=:p and op='Q'");
            p.insert(QStringLiteral("p"), pedido);
        } else {
            onde += todas ? QStringLiteral("op='Q'") : QStringLiteral("op='5'");
        }
        if (abrePendentes(DM->AxDevFF1, kCabecalhosCtr, onde, QStringLiteral(" order by dtped, nped"), p))
            resultado = true;
        else
            ui::showMessage(nada ? QStringLiteral("Este fornecedor não possui consignações em aberto")
                                 : QStringLiteral("Devolução simbólica não encontrada ou já baixada"));
        // Needed only when the op 5 list was opened while symbolic returns are pending: what those
        // returns already took back must not be settled a second time.
        if (nada && !abertas.isEmpty())
            CompensaAxDevFF(cf);
    }

    // B. Complementary NF-e of value: the consignment it complements.
    if (op == QLatin1String("Complementar")) {
        QVariantMap p = v;
        QString onde = QStringLiteral("cliforn=:c and filial=:f and op='5' and ");
        if (digitouNota) {
            onde += QStringLiteral("nf=:nf");
            p.insert(QStringLiteral("nf"), nota);
        } else {
            onde += QStringLiteral("nped=:p");
            p.insert(QStringLiteral("p"), pedido);
        }
        if (abrePendentes(DM->AxDevFF1, kCabecalhosCtr, onde, QStringLiteral(" order by dtped, nped"), p))
            resultado = true;
        else
            ui::showMessage(QStringLiteral("Consignação referenciada não encontrada"));
    }

    // C. Customer returns: the exams or sales returned.
    if (op.startsWith(QLatin1String("Dev"))) {
        DM->AxExame.close();
        QVariantMap p = v;
        QString onde = QStringLiteral("cliforn=:c and filial=:f and tipo='C' and ");
        // This return is driven by the notes its document refers to and ignores the start day and
        // the typed number; the other returns use both.
        if (op == QLatin1String("DevSimbCsg")) {
            // The referenced notes, each a whole number bound on its own.
            const QList<int> numeros = NumerosReferenciados(vNotasReferenciadas);
            QStringList marcas;
            for (int i = 0; i < numeros.size(); ++i) {
                marcas << QStringLiteral(":n%1").arg(i);
                p.insert(QStringLiteral("n%1").arg(i), numeros[i]);
            }
            // Notes 120 and 121 become "nf in (:n0,:n1)" with each value bound. An empty IN list
            // is not valid SQL, so without notes the list is (0).
            onde += QStringLiteral("op='1' and nf in (") + (marcas.isEmpty() ? QStringLiteral("0") : marcas.join(u','))
                    + QLatin1Char(')');
        } else {
            // A sale return looks among the listed sale operations for those whose note type is NE
            // or blank; the other returns look for exams, op 1.
            onde += op == QLatin1String("Dev.Venda")
                        ? QStringLiteral("op in ('2','J','L','N','S') and (tpnf is null or tpnf='NE' or tpnf='')")
                        : QStringLiteral("op='1'");
            onde += QStringLiteral(" and dtped>:d");
            p.insert(QStringLiteral("d"), desde);
            if (digitouNota) {
                onde += QStringLiteral(" and nf=:nf");
                p.insert(QStringLiteral("nf"), nota);
            }
        }
        if (abrePendentes(DM->AxExame1, kCabecalhosCtr, onde, QStringLiteral(" order by dtped, nped"), p))
            resultado = true;
        else
            ui::showMessage(QStringLiteral("Não existem vendas/exames (utilizando NFe ou sem Documento Fiscal),"
                                           "a partir da Data Início, para este cliente"));
    }

    // D., E. Open supplier or branch orders: the entry goes on without them.
    const QString pedidos = QStringLiteral("select distinct c.dtped, c.nped, c.op, c.travapr, c.vendedor, c.conf, c.nsite"
                                           " from ctrped c inner join ");
    if (op.startsWith(QLatin1String("Consign")) || op == QLatin1String("Compra")) {
        DM->vOp = vOP;
        QVariantMap p = v;
        // The select in pedidos stops at "inner join ", so this text has to begin with the item
        // table: pedfor here, pedfil for the branch orders below.
        QString onde = QStringLiteral("pedfor i on i.nped=c.nped where c.cliforn=:c and c.op='P' and c.env='E'"
                                      " and c.filial=:f and (i.baixa is null or i.baixa='')");
        // Only a purchase is narrowed to one typed order; for a consignment entry the typed number
        // is not used and the open orders are listed together.
        if (op == QLatin1String("Compra") && digitouPedido) {
            onde += QStringLiteral(" and c.nped=:p");
            p.insert(QStringLiteral("p"), pedido);
        }
        if (!abrePendentes(DM->AxReserva1, pedidos, onde, QStringLiteral(" order by c.dtped, c.nped"), p))
            ui::showMessage(QStringLiteral("Não existem pedidos abertos para este fornecedor"));
        resultado = true;
    }
    if (op == QLatin1String("Trf Entrada")) {
        DM->vOp = vOP;
        // The search goes by the logged-in branch on the items and not by the party typed, so it
        // gets a map of its own without the c parameter.
        if (!abrePendentes(DM->AxReserva1, pedidos,
                           QStringLiteral("pedfil i on i.nped=c.nped where c.op='X' and c.env='E' and i.filial=:f"
                                          " and (i.env is null or i.env=:falso) and i.baixa is null"),
                           QStringLiteral(" order by c.dtped, c.nped"),
                           {{QStringLiteral("f"), filial}, {QStringLiteral("falso"), false}}))
            ui::showMessage(QStringLiteral("Não existem pedidos abertos para esta Filial"));
        resultado = true;
    }

    // F. A posterior invoice settles the supplier's open vouchers.
    if (op == QLatin1String("Compra") && !TpCompra->isHidden() && TpCompra->currentIndex() == 2) {
        if (abrePendentes(DM->AxDevFF1, kCabecalhosCtr,
                          QStringLiteral("cliforn=:c and tipo='F' and op='6' and filial=:f and fpg is null and bx is null"),
                          QStringLiteral(" order by dtped, nped"), v)) {
            resultado = true;
        } else {
            ui::showMessage(QStringLiteral("Este fornecedor não possui vales em aberto"));
            QButtonGroup* g = TpCompra->grupo();
            // An exclusive group does not let its checked button be unchecked. Exclusivity is
            // lifted for that moment, which leaves no purchase type chosen, and is then restored.
            g->setExclusive(false);
            if (QAbstractButton* b = g->checkedButton())
                b->setChecked(false);
            g->setExclusive(true);
            DBForn->setFocus();
        }
        if (DM->AxDevFF.active())
            DM->AxDevFF.first();
    }

    // G. The deposit's returns settle the exit note that sent the goods.
    if (LblProcesso->text().startsWith(QLatin1String("Ret"))) {
        if (NFDevSimb->isHidden())
            return true;
        if (!digitouNota && !digitouPedido) {
            ui::showMessage(QStringLiteral("Digite o número da NF Saida ou do Pedido"));
            NFDevSimb->setFocus();
            return false;
        }
        db::Query tab(&DM->connection());
        // The join with nfiscal keeps only orders that have an invoice record, and es='S' keeps
        // only exits. One parameter, n, serves both forms: the note when it is typed, otherwise
        // the order.
        tab.setSql(QStringLiteral("select c.nped, c.vlped, c.tipo from ctr c inner join nfiscal n on n.nped=c.nped"
                                  " where c.es='S' and c.filial=:f and ")
                   + (digitouNota ? QStringLiteral("c.nf=:n") : QStringLiteral("c.nped=:n")));
        tab.setParam(QStringLiteral("f"), filial);
        tab.setParam(QStringLiteral("n"), digitouNota ? nota : pedido);
        tab.open();
        if (tab.isEmpty()) {
            ui::showMessage(QStringLiteral("Nota Fiscal de Saída não encontrada"));
            NFDevSimb->setFocus();
            return false;
        }
        // The party type of the exit tells which table holds its items. A table name cannot be a
        // bound parameter, so it is picked from these three fixed names and joined into the text.
        const QString tipo = tab[QStringLiteral("tipo")].asString().trimmed();
        const QString tabela = tipo == QLatin1String("C")   ? QStringLiteral("movcli")
                               : tipo == QLatin1String("F") ? QStringLiteral("movfor")
                                                            : QStringLiteral("movfil");
        // Unlike the searches above, this one loads item lines and not headers, each with the data
        // of its book, for the first order found.
        core::AbreCabecalhos(
            DM->AxMovFil1,
            QStringLiteral("select m.nped as NPED, m.nreg, m.nbook, m.qtde, m.prunit, l.isbn1, l.author, l.title,"
                           " l.edition, l.ano, l.di, l.tpprod, l.prcusto, l.sellpr, l.moeda, l.list, l.publisher from ")
                + tabela
                + QStringLiteral(" m inner join livros l on l.nbook=m.nbook where m.nped=:p order by l.title"),
            {{QStringLiteral("p"), tab[QStringLiteral("nped")].asInteger()}});
        resultado = true;
    }
    return resultado;
}

// Takes what the open symbolic returns cover out of the consigned lines in AxDevFF. The matching
// is worked out on lists in memory, and the buffer is changed only after the whole result is
// known.
void TFrmCabNF::CompensaAxDevFF(const QString& cf)
{
    db::Query simbolicas(&DM->connection());
    simbolicas.setSql(QStringLiteral("select m.nbook, m.qtde, m.qtbaixa from ctr c inner join movfor m on m.nped=c.nped"
                                     " where c.cliforn=:c and c.op='Q' and c.filial=:f"
                                     " and (m.baixa is null or m.baixa='') order by m.nbook, c.nped"));
    simbolicas.setParam(QStringLiteral("c"), cf);
    simbolicas.setParam(QStringLiteral("f"), core::principal().vFilial);
    simbolicas.open();
    std::vector<LinhaAberta> abertas;
    for (simbolicas.first(); !simbolicas.eof(); simbolicas.next())
        abertas.push_back({simbolicas[QStringLiteral("nbook")].asString().trimmed(),
                           simbolicas[QStringLiteral("qtde")].asInteger(), simbolicas[QStringLiteral("qtbaixa")].asInteger()});
    db::MemDataSet& lista = DM->AxDevFF;
    // With no consigned line or no open return there is nothing to net, and the buffer stays
    // untouched.
    if (!lista.active() || lista.isEmpty() || abertas.empty())
        return;
    // The consigned lines in the order of their book, as the buffer's index walks them.
    std::vector<int> registros;
    std::vector<LinhaAberta> consignadas;
    for (lista.first(); !lista.eof(); lista.next()) {
        registros.push_back(lista.recNo());
        // A consigned line enters with nothing written off. Its row number goes into registros at
        // the same index, which ties the result back to the buffer.
        consignadas.push_back({lista[QStringLiteral("nbook")].asString().trimmed(), lista[QStringLiteral("qtde")].asInteger(), 0});
    }
    std::vector<std::size_t> ordem(consignadas.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    // Sorts positions and not lines, so the way back to each row is kept. The stable sort leaves
    // lines of the same book in their buffer order.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return consignadas[a].nbook < consignadas[b].nbook; });
    std::vector<LinhaAberta> ordenadas;
    for (std::size_t i : ordem)
        ordenadas.push_back(consignadas[i]);
    const std::vector<int> restam = CompensaDevolucoesSimbolicas(ordenadas, abertas);
    std::vector<int> porRegistro(consignadas.size());
    // Undoes the sorting. With books B, A, B, ordem is 1, 0, 2, so restam[0] belongs to row index
    // 1, restam[1] to index 0 and restam[2] to index 2.
    for (std::size_t k = 0; k < ordem.size(); ++k)
        porRegistro[ordem[k]] = restam[k];
    // From the last row, so that a removal leaves the earlier row numbers as they were.
    for (std::size_t i = registros.size(); i-- > 0;) {
        lista.setRecNo(registros[i]);
        // For a line of 10: with 10 remaining it is left alone, with 4 it is rewritten to 4, and
        // with 0 it is removed.
        if (porRegistro[i] <= 0) {
            lista.remove();
        } else if (porRegistro[i] != consignadas[i].qtde) {
            lista.edit();
            lista[QStringLiteral("qtde")] = porRegistro[i];
            lista.post();
        }
    }
    lista.first();
}

// Moves the lines of AxDevFF into the order's item buffer. Each line is removed once copied, so a
// second call finds the list empty and adds nothing twice.
void TFrmCabNF::IncluiNFDevSimb(sales::TelaPedido& tela)
{
    db::MemDataSet& lista = DM->AxDevFF;
    if (!lista.active() || lista.isEmpty())
        return;
    db::MemDataSet& itens = DM->AuxPed;
    if (!itens.active())
        itens.createDataSet();
    lista.first();
    // There is no next() in this loop: remove() brings the following line under the cursor, and
    // stepping as well would skip lines.
    while (!lista.eof()) {
        // Gives a reference to a field of the current line, so everything needed must be read
        // before lista.remove() moves on.
        auto de = [&](const char* c) -> db::Field& { return lista[QString::fromLatin1(c)]; };
        const double prLista = de("prlista").asFloat();
        const double prUnit = de("prunit").asFloat();
        itens.append();
        itens[QStringLiteral("NBOOK")] = de("nbook").asString();
        itens[QStringLiteral("QTDE")] = de("qtde").asInteger();
        itens[QStringLiteral("PRLISTA")] = prLista;
        itens[QStringLiteral("PRCUSTO")] = de("prcusto").asFloat();
        itens[QStringLiteral("PRUNIT")] = prUnit;
        // The discount is worked back from the two prices: list 50 and unit 40 give 20 percent. A
        // list price of 0 gives 0 instead of a division by zero.
        itens[QStringLiteral("DESCONTO")] = prLista == 0 ? 0.0 : (prLista - prUnit) / prLista * 100;
        itens[QStringLiteral("VALOR")] = de("vlvenda").asFloat();
        itens[QStringLiteral("FILIAL")] = core::principal().vFilial;
        itens[QStringLiteral("DI")] = de("di").asString();
        itens[QStringLiteral("TPPROD")] = de("tpprod").asString();
        itens[QStringLiteral("ST")] = QStringLiteral("I");
        itens[QStringLiteral("OPANT")] = QStringLiteral("Q");
        const int nf = de("NF").asInteger();
        if (!de("NF").isNull())
            itens[QStringLiteral("NF_ANT")] = nf;
        // Together with OPANT, this ties the new item to the earlier line it settles.
        itens[QStringLiteral("NREGANT")] = de("nreg").asInteger();
        QString titulo = Bib::MontaDescricao(de("author").asString(), de("title").asString(), de("edition").asString(),
                                             de("ano").asString());
        // The description is cut to 50 characters before the note number is added, so the number
        // starts right after the 50th at the latest.
        if (!de("NF").isNull())
            titulo = titulo.left(50) + QStringLiteral(" NF ") + QString::number(nf);
        itens[QStringLiteral("TITULO")] = titulo;
        itens[QStringLiteral("SHORTN")] = de("shortn").asString();
        if (!de("isbn1").isNull())
            itens[QStringLiteral("ISBN")] = de("isbn1").asString();
        itens.post();
        // Called once per item and after its post, while the new item is still the current row of
        // AuxPed.
        sales::SomaItemAuxCtr();
        lista.remove();
    }
    if (QWidget* gravar = tela.componente(QStringLiteral("BtnGravar")))
        gravar->setEnabled(true);
    if (QWidget* csg = tela.componente(QStringLiteral("BtnCsg")))
        csg->setEnabled(false);
    itens.first();
}

// Links the order's items to the customer's exam lines (op 1) of the same book that still have
// something open. An item that already has an NREGANT is left alone, so a second run touches only
// those still unlinked.
void TFrmCabNF::Inclui_NRegAntDevSimbExame(const QString& codigo, const QString& cf)
{
    db::MemDataSet& itens = DM->AuxPed;
    if (!itens.active())
        return;
    db::Query aux(&DM->connection());
    // A null qtbaixa would make both the difference and the comparison null, and the line would
    // drop out of the result; coalesce counts it as nothing written off.
    aux.setSql(QStringLiteral("select m.nreg, m.prunit, c.nped, (m.qtde-coalesce(m.qtbaixa,0)) as aberto"
                              " from ctr c inner join movcli m on m.nped=c.nped where c.op='1' and c.cliforn=:c"
                              " and m.nbook=:b and m.qtde>coalesce(m.qtbaixa,0) order by c.dtped desc, c.nped desc"));
    for (itens.first(); !itens.eof(); itens.next()) {
        if (itens[QStringLiteral("NREGANT")].asInteger() != 0)
            continue;
        // One query serves all items; the new parameters take effect when it is opened again.
        aux.close();
        aux.setParam(QStringLiteral("c"), cf);
        aux.setParam(QStringLiteral("b"), itens[QStringLiteral("NBOOK")].asString());
        aux.open();
        // An item without an open exam line stays unlinked, with NREGANT at 0.
        if (aux.isEmpty())
            continue;
        // The open quantity of every exam line of the book; the line goes to the oldest.
        int soma = 0;
        for (aux.first(); !aux.eof(); aux.next())
            soma += aux[QStringLiteral("aberto")].asInteger();
        // The rows come newest first, so the last one is the oldest. With 3 open on order 210 and
        // 2 on the older order 180, soma is 5 and the item is linked to 180; a quantity of 6
        // exceeds that and sets STATUS to 1.
        aux.last();
        itens.edit();
        if (codigo == QLatin1String("L"))
            itens[QStringLiteral("OPANT")] = QStringLiteral("1");
        itens[QStringLiteral("NREGANT")] = aux[QStringLiteral("nreg")].asInteger();
        itens[QStringLiteral("TITULO")] =
            itens[QStringLiteral("TITULO")].asString() + QLatin1Char(' ') + aux[QStringLiteral("nped")].asString();
        if (itens[QStringLiteral("QTDE")].asInteger() > soma)
            itens[QStringLiteral("STATUS")] = 1;
        itens.post();
    }
}

// Turns a received symbolic return into the sale of the exams it refers to: the exam headers are
// opened, the XML's items are read again and linked, and the order screen runs on them. It relies
// on arquivoXML_, the party fields and vNotasReferenciadas having been filled before.
void TFrmCabNF::VendaDevSimbExame()
{
    core::ContextoOperacao& ctx = core::contexto();
    const QString cf = DBForn->text().trimmed();
    {
        // The hourglass lasts to the end of this block, so it is gone before the order screen
        // opens.
        core::Ampulheta espera;
        DM->AxExame.close();
        QVariantMap p{{QStringLiteral("c"), cf}, {QStringLiteral("f"), core::principal().vFilial}};
        const QList<int> numeros = NumerosReferenciados(vNotasReferenciadas);
        QStringList marcas;
        for (int i = 0; i < numeros.size(); ++i) {
            marcas << QStringLiteral(":n%1").arg(i);
            p.insert(QStringLiteral("n%1").arg(i), numeros[i]);
        }
        core::AbreCabecalhos(DM->AxExame1,
                             kCabecalhosCtr + QStringLiteral("cliforn=:c and filial=:f and op='1' and nf in (")
                                 + (marcas.isEmpty() ? QStringLiteral("0") : marcas.join(u',')) + QStringLiteral(")")
                                 + QStringLiteral(" order by dtped, nped"),
                             p);
        // The returned items once more, linked to the exam lines they settle.
        if (DM->AuxPed.active())
            DM->AuxPed.createDataSet();
        // Receives the remark of the import and ends with this block; the remark of the sale is
        // composed further down.
        QString obs;
        db::Query& parte = DM->CF;
        servicosCabecalho().ImportarXML(LeituraItensXML{arquivoXML_, vOP, cf, Contribuinte, vTipoUtilizacao, vUF,
                                                        parte[QStringLiteral("FJ")].asString().trimmed(), vTipo},
                                        obs);
        // Has to follow the import, because it works on the items then present in AuxPed.
        Inclui_NRegAntDevSimbExame(QStringLiteral("L"), cf);
    }
    // The shared context is switched before the order screen is created, so the screen begins as
    // an exit without an order number. The former operation is not put back here; a caller that
    // still needs it must keep its own copy.
    ctx.Op = QStringLiteral("Venda Exame");
    ctx.vES = QStringLiteral("S");
    ctx.vNPED = 0;
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return;
    tela->vOrigemNF = QStringLiteral("Direta");
    tela->SimplesNacional = SimplesNacional;
    tela->vTipoUtilizacao = vTipoUtilizacao;
    // The header buffer is started first, since the calls after it write into it. Without an open
    // party row the seller is passed as empty.
    sales::IniciaAuxCtr();
    // The symbolic return's code T; the order screen decides the code it records.
    sales::DefineAuxCtr(vOP, cf, vTipo, DM->CF.active() ? DM->CF[QStringLiteral("VENDEDOR")].asString().trimmed() : QString());
    sales::GravaCampoAuxCtr(QStringLiteral("UF"), vUF, QStringLiteral("T"));
    // Set before SelecionaCli, which is not given the customer's code as an argument.
    tela->vCF = cf;
    tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    for (const char* b : {"BtnAlt", "BtnExcluir", "BtnDesc", "BtnCompl"})
        if (QWidget* w = tela->componente(QString::fromLatin1(b)))
            w->setEnabled(false);
    // Replaces the form's own remark too: for note 120 both end in "Simbólica 120".
    vOBSNF = QStringLiteral("Acerto referente Nota Devolução Simbólica ") + NumNF->text().trimmed();
    tela->vOBSNF = vOBSNF;
    // The fields above must be set before this call. The screen belongs to this method and is
    // destroyed when it returns.
    tela->executa();
}

} // namespace nvx::invoicing
