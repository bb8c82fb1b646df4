/*
 * Builds the received transfer or order from one of two sources: the lines of a file, or the rows
 * the origin branch has in this same database. Both paths only read; they check the document first
 * and return early with the reason in situacao, so the items are loaded only once the header is
 * accepted. Each item is then looked up in the product table, and those not found go to rejeitados
 * while the others stay in itens. A result marked Rejeitados therefore still carries its good
 * items.
 */
#include "stock/transferencias/importacaotransferencia.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "platform/db/connection.h"
#include "stock/transferencias/arquivotransferencia.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace nvx::stock {

namespace {

// A text bound as itself: a null text would bind as NULL and compare as nothing.
QString texto(const QString& t)
{
    return t.isNull() ? QStringLiteral("") : t;
}

// What the order buffers take of a product.
struct Produto {
    QString titulo, shortn, isbn, di, tpprod;
    double prcusto = 0;
};

// The left join keeps a product whose publisher is not registered; its short name then comes out
// empty.
const char* const kSqlProduto =
    "select l.author, l.title, l.edition, l.ano, l.di, l.tpprod, l.prcusto, l.isbn1, e.shortn"
    " from livros l left join editoras e on e.codigo = l.publisher where l.nbook = ?";

std::optional<Produto> produto(db::Connection& c, const QString& nbook)
{
    QSqlQuery q = c.select(QLatin1String(kSqlProduto), {nbook});
    if (!q.next())
        return std::nullopt;
    // The values follow the order of the struct's members, not that of the select; a change to
    // either has to be matched here.
    return Produto{Bib::MontaDescricao(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString()),
                   q.value(8).toString(), q.value(7).toString(), q.value(4).toString(), q.value(5).toString(),
                   q.value(6).toDouble()};
}

// Used for file items, which bring no cost, origin flag or type of their own. Items from the
// database take only title and ISBN from the product.
void doProduto(ItemRecebido& i, const Produto& p)
{
    i.titulo = p.titulo;
    i.isbn = p.isbn;
    i.di = p.di;
    i.tpprod = p.tpprod;
    i.prcusto = p.prcusto;
}

// An entry of this branch already recorded for the invoice; an unknown document
// type (a file carries none) matches any.
bool notaIncluida(db::Connection& c, const TransferenciaRecebida& t, const QString& filial)
{
    // The sender is the party of the entry. A null series in the table equals an empty one, which
    // is why the bound texts must not be null.
    return c.scalar(QStringLiteral("select count(*) from nfiscal where cliforn = ? and nf = ? and coalesce(serie, '') = ?"
                                   " and (? = '' or tpnf = ?) and filial = ? and es = 'E'"),
                    {t.origem, t.nf.toInt(), texto(t.serie), texto(t.tpnf), texto(t.tpnf), filial})
               .toInt()
        > 0;
}

} // namespace

// Rejected items are not in the sum.
double TransferenciaRecebida::total() const
{
    double s = 0;
    for (const ItemRecebido& i : itens)
        s += i.valor;
    return s;
}

// The caller says whether an order or a transfer is expected and from which branch; the file has
// to agree on both.
TransferenciaRecebida RecebeArquivo(db::Connection& c, const QString& filial, const QString& origem, bool pedido,
                                    const QStringList& linhas, const Progresso& progresso)
{
    TransferenciaRecebida t;
    t.pedido = pedido;
    const ArquivoTransferencia a = LeArquivoTransferencia(linhas);
    const bool tipoCerto = pedido ? a.ehPedido() : a.ehTransferencia();
    // An empty file gives NaoTransferencia even when an order was expected.
    if (a.leitura == LeituraTransferencia::Vazia || (!pedido && !tipoCerto)) {
        t.situacao = SituacaoRecebimento::NaoTransferencia;
        return t;
    }
    if (!tipoCerto || a.leitura != LeituraTransferencia::Lida) {
        t.situacao = pedido ? SituacaoRecebimento::NaoPedido : SituacaoRecebimento::NaoTransferencia;
        return t;
    }
    // The header is copied before the remaining checks, so a refused result still tells which
    // document it was.
    const CabecalhoTransferencia& h = a.cabecalho;
    t.origem = h.filial;
    t.npedOrigem = h.npedOrigem;
    t.nf = h.nf;
    t.serie = h.serie;
    t.data = h.data;
    // A file carried to the wrong branch, or written by another one, is refused.
    if (t.origem != origem.trimmed()) {
        t.situacao = SituacaoRecebimento::OutraFilial;
        return t;
    }
    // Without an invoice number there is nothing to compare, and orders are not checked at all.
    if (!pedido && t.nf.toInt() > 0 && notaIncluida(c, t, filial)) {
        t.situacao = SituacaoRecebimento::NotaIncluida;
        return t;
    }
    for (const ItemTransferencia& l : a.itens) {
        // Requiring a list price above zero also protects the discount below, which divides by it.
        // An invalid line is rejected without a query.
        const std::optional<Produto> p = l.valido && l.prlista > 0 ? produto(c, l.nbook) : std::nullopt;
        if (!p) {
            t.rejeitados << l.nbook;
        } else {
            ItemRecebido i;
            i.nbook = l.nbook;
            i.qtde = l.qtde;
            i.prlista = l.prlista / 100.0;
            i.prunit = l.prunit / 100.0;
            // A list price of 5000 cents and a unit price of 4000 become 50 and 40, a discount of
            // 20 percent; 3 units are worth 120.
            i.desconto = (i.prlista - i.prunit) / i.prlista * 100;
            i.valor = Bib::Arredonda(-2, i.prunit * i.qtde);
            i.shortn = p->shortn;
            doProduto(i, *p);
            t.itens.push_back(i);
        }
        // Counts accepted items only, so after a rejection the first number ends below the second.
        if (progresso)
            progresso(int(t.itens.size()), int(a.itens.size()));
    }
    if (!t.rejeitados.isEmpty())
        t.situacao = SituacaoRecebimento::Rejeitados;
    return t;
}

// Finds the sent order by its number when nped is above zero, otherwise by invoice and
// destination.
TransferenciaRecebida RecebeTransferencia(db::Connection& c, const QString& filial, const QString& origem, int nped,
                                          int nf, const Progresso& progresso)
{
    TransferenciaRecebida t;
    const QString cabecalho = QStringLiteral("select nped, cliforn, nf, serie, tpnf, dtped from ctr where op = '9' and filial = ? and ");
    const auto procura = [&](bool porPedido) {
        return porPedido ? c.select(cabecalho + QStringLiteral("nped = ? order by nped"), {origem, nped})
                         : c.select(cabecalho + QStringLiteral("nf = ? and cliforn = ? order by nped"), {origem, nf, filial});
    };
    QSqlQuery h = procura(nped > 0);
    if (!h.next()) {
        t.situacao = SituacaoRecebimento::NaoEncontrada;
        return t;
    }
    t.destino = h.value(1).toString().trimmed();
    // Needed for the search by order number, whose query does not filter on the destination.
    if (t.destino != filial) {
        t.situacao = SituacaoRecebimento::ParaOutraFilial;
        return t;
    }
    // Every transfer order sent under the invoice comes in with it.
    if (nped > 0 && h.value(2).toInt() > 0) {
        nf = h.value(2).toInt();
        h = procura(false);
        h.next();
    }
    t.origem = origem;
    t.npedOrigem = h.value(0).toInt();
    t.nf = h.value(2).isNull() ? QString() : QString::number(h.value(2).toInt());
    t.serie = h.value(3).toString().trimmed();
    t.tpnf = h.value(4).toString().trimmed();
    t.data = h.value(5).toDate();
    // The current row is already consumed, so its number starts the list and the loop adds the
    // rest.
    QVariantList pedidos{h.value(0)};
    while (h.next())
        pedidos << h.value(0);
    if (t.nf.toInt() > 0) {
        if (notaIncluida(c, t, filial)) {
            t.situacao = SituacaoRecebimento::NotaIncluida;
            return t;
        }
        // The origin branch's own exit invoice, matched on type and series, where an empty type
        // means none rather than any. If it is not found, chave stays empty.
        const QVariant xml =
            c.scalar(QStringLiteral("select xml from nfiscal where filial = ? and nf = ? and coalesce(tpnf, '') = ?"
                                    " and coalesce(serie, '') = ? and es = 'S'"),
                     {origem, t.nf.toInt(), texto(t.tpnf), texto(t.serie)});
        if (!xml.isNull())
            t.chave = xml.toString().left(44);
    }
    // One placeholder per order, three orders giving "?, ?, ?". The list holds at least the first
    // order, so the IN clause is never empty.
    QString marcas = QStringLiteral("?");
    for (int k = 1; k < pedidos.size(); ++k)
        marcas += QStringLiteral(", ?");
    QSqlQuery m = c.select(QStringLiteral("select nbook, qtde, prlista, prcusto, prunit, desconto, vlvenda, di, tpprod,"
                                          " nregant, opant, shortn, vfrete, vseg, voutro from movfil where nped in (%1)"
                                          " order by nreg")
                               .arg(marcas),
                           pedidos);
    // Read whole first: the products are looked up on the same connection.
    std::vector<ItemRecebido> lidos;
    while (m.next()) {
        ItemRecebido i;
        i.nbook = m.value(0).toString().trimmed();
        i.qtde = m.value(1).toInt();
        i.prlista = m.value(2).toDouble();
        i.prcusto = m.value(3).toDouble();
        i.prunit = m.value(4).toDouble();
        // A missing discount is worked out from the prices: list 50 and unit 40 give 20. A zero
        // list price gives 0 instead of a division by zero.
        i.desconto = !m.value(5).isNull()  ? m.value(5).toDouble()
                     : i.prlista != 0      ? (1 - i.prunit / i.prlista) * 100
                                           : 0;
        i.valor = m.value(6).toDouble();
        i.di = m.value(7).toString();
        i.tpprod = m.value(8).toString();
        i.nregant = m.value(9).toInt();
        i.opant = m.value(10).toString();
        i.shortn = m.value(11).toString();
        i.vfrete = m.value(12).toDouble();
        i.vseg = m.value(13).toDouble();
        i.voutro = m.value(14).toDouble();
        lidos.push_back(i);
    }
    for (ItemRecebido& i : lidos) {
        const std::optional<Produto> p = produto(c, i.nbook);
        if (!p) {
            t.rejeitados << i.nbook;
            continue;
        }
        // The transfer item's own cost, flag and type stay.
        i.titulo = p->titulo;
        i.isbn = p->isbn;
        t.itens.push_back(i);
        if (progresso)
            progresso(int(t.itens.size()), int(lidos.size()));
    }
    if (!t.rejeitados.isEmpty())
        t.situacao = SituacaoRecebimento::Rejeitados;
    return t;
}

} // namespace nvx::stock
