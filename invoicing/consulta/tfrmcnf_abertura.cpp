// Opening an operation of the consult: every order its invoice covers gathered into
// the item buffer, the totals and the notes, and shown in the viewer. The clerk waits
// on it with the customer on the phone, so it is read in a few statements kept
// prepared from one opening to the next: the orders with the one-row lookups the
// screen shows, the party, the invoice's fiscal document, the items of every order
// (on SQLite read straight from the engine), and the receivables.
#include "invoicing/consulta/tfrmcnf.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/forwardreader.h"
#include "platform/db/schema.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <map>
#include <set>
#include <vector>

namespace nvx::invoicing {

namespace {

using core::DM;

// A column of the rows a dataset reads, found once by name and read on every row;
// a column the statement lacks reads as null.
class Coluna {
public:
    Coluna(const db::DataSet& ds, const char* nome) : f_(ds.findField(QString::fromLatin1(nome))) {}
    const db::Field* campo() const { return f_; }
    bool nulo() const { return !f_ || f_->isNull(); }
    QString texto() const { return f_ ? f_->asString().trimmed() : QString(); }
    double numero() const { return f_ ? f_->asFloat() : 0.0; }
    int inteiro() const { return f_ ? f_->asInteger() : 0; }

private:
    const db::Field* f_;
};

QString texto(const db::DataSet& ds, const char* campo)
{
    return Coluna(ds, campo).texto();
}
double numero(const db::DataSet& ds, const char* campo)
{
    return Coluna(ds, campo).numero();
}

bool venda(const QString& op)
{
    return op.size() == 1 && QStringLiteral("2ILN").contains(op);
}

// "###,###0.00" and "###,##0.00" print the same.
QString valor(double v)
{
    return formatMoney(v);
}

QString data(const db::DataSet& ds, const char* campo)
{
    return formatShortDate(ds[QString::fromLatin1(campo)].asDate());
}

// A number of a row the driver read, taken in place where the driver holds it as one
// (most are), else converted as QVariant converts it; a null is 0 without the
// conversion (the drivers give it the column's text type).
double numeroLido(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double*>(v.constData());
    if (v.typeId() == QMetaType::LongLong)
        return double(*static_cast<const qint64*>(v.constData()));
    return v.isNull() ? 0.0 : v.toDouble();
}
int inteiroLido(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong)
        return int(*static_cast<const qint64*>(v.constData()));
    return v.isNull() ? 0 : v.toInt();
}

// One payment line of a financial row, in its three forms.
QString linhaPagamento(const db::DataSet& fin)
{
    const QString fpg = texto(fin, "FPG");
    const QString fim = data(fin, "DTPGTO") + QStringLiteral("  ") + valor(numero(fin, "VLPGTO"));
    if (!texto(fin, "NROBANCO").isEmpty())
        return fpg + QStringLiteral("  ") + texto(fin, "NROBANCO") + QStringLiteral("  ") + texto(fin, "BANCO")
            + QStringLiteral("  ") + fim;
    if (texto(fin, "NDOCTO").isEmpty())
        return fpg + QStringLiteral("  ") + fim;
    return fpg + QStringLiteral("  ") + texto(fin, "NDOCTO") + QStringLiteral("  ") + texto(fin, "COMPL")
        + QStringLiteral("  ") + fim;
}

// ":p0,:p1,..." naming the values of a list in a statement's text.
QString nomesLista(const char* prefixo, int quantos)
{
    QString nomes;
    for (int k = 0; k < quantos; ++k)
        nomes += (k ? QStringLiteral(",:") : QStringLiteral(":")) + QString::fromLatin1(prefixo) + QString::number(k);
    return nomes;
}
void defineLista(db::Query& q, const char* prefixo, const QVariantList& valores)
{
    for (int k = 0; k < valores.size(); ++k)
        q.setParam(QString::fromLatin1(prefixo) + QString::number(k), valores.at(k));
}

// The statement's text set only when it changed, so that the one prepared for it stays.
void defineSql(db::Query& q, const QString& sql)
{
    q.close();
    if (q.sql() != sql)
        q.setSql(sql);
}

// The orders of an operation: itself and, when it has an invoice, every order of the
// branch that the invoice covers (same party, number, type and direction, the series
// when it has one, the same state), in order. Each row carries its carrier's name and
// the company's item order. The operation's own row is read by subqueries rather than
// joined to the orders: the server plans a prepared statement again on each of its
// first runs, and a join of the wide order table with itself takes several times as
// long to plan as to run.
const QString kPedidosDaNota = QStringLiteral(
    "select o.*, (select t.nome from transp t where t.codigo=o.transp) as cnf_transp,"
    " (select e.ordemped from empresa e where e.filial=:filial) as cnf_ordemped"
    " from ctr o where o.nped=:nped or (o.nf=(select h.nf from ctr h where h.nped=:nped and h.nf>0)"
    " and o.filial=:filial and exists (select 1 from ctr h where h.nped=:nped and o.cliforn=h.cliforn"
    " and o.tpnf=h.tpnf and o.es=h.es and (coalesce(trim(h.serie), '')='' or o.serie=h.serie)"
    " and (o.bx=h.bx or (o.bx is null and h.bx is null)))) order by o.nped");

// The fiscal document of an invoice: the lowest order's among those of its number, type,
// series, branch and party, in the direction of the operation ("C" once it is cancelled).
const QString kDocumentoDaNota = QStringLiteral(
    "select natop, xml, nossanf, statusnf, dtemissao from nfiscal where nf=? and tpnf=? and serie=? and es=?"
    " and filial=? and cliforn=? order by nped limit 1");

// The columns of an item that the buffer takes as they are, then those it takes by
// name or as numbers, in the order the item statement reads them.
const char* const kColunasItem[] = {"NPED", "NREG", "NBOOK", "QTDE", "PRLISTA", "PRCUSTO", "PRUNIT", "DI", "TPPROD",
                                    "SHORTN", "NCM", "CST", "CFOP", "UN", "NREGANT", "OPANT", "FILIAL",
                                    // read apart
                                    "DESCONTO", "VLVENDA", "NF_ANT",
                                    // the taxes, copied as numbers
                                    "BASEICMS", "ALIQICMS", "VICMS", "BASEIPI", "ALIQIPI", "VIPI", "ALIQICMSST",
                                    "BASEICMSST", "VST"};
enum ColunaItem {
    cNPED, cNREG, cNBOOK, cQTDE, cPRLISTA, cPRCUSTO, cPRUNIT, cNREGANT = 14, cOPANT, cFILIAL, cDESCONTO, cVLVENDA,
    cNF_ANT, cBASEICMS, cVICMS = cBASEICMS + 2, cVIPI = cBASEICMS + 5, cBASEICMSST = cBASEICMS + 7, cVST,
    cTITLE, cAUTHOR, cEDITION, cANO, cISBN1, cANTERIOR, cORCAMENTO, cDOCUMENTO,
    kCopiadas = cFILIAL + 1, kImpostos = cVST + 1
};

// The items of the orders in the order of entry, each with its product; an item that
// came from an earlier one also with that item's order and, for a customer's items,
// the quote row of that number and the document of the quote's header.
QString itensDosPedidos(const QString& tabela, int pedidos)
{
    QString sql = QStringLiteral("select");
    for (const char* coluna : kColunasItem)
        sql += (sql.size() > 6 ? QStringLiteral(", mov.") : QStringLiteral(" mov.")) + QString::fromLatin1(coluna);
    sql += QStringLiteral(", l.title, l.author, l.edition, l.ano, l.isbn1");
    const QString anterior = QStringLiteral(", case when mov.nregant>0 then (");
    sql += anterior + QStringLiteral("select a.nped from ") + tabela + QStringLiteral(" a where a.nreg=mov.nregant) end");
    if (tabela == QLatin1String("movcli"))
        sql += anterior + QStringLiteral("select q.nped from orc q where q.nreg=mov.nregant) end") + anterior
            + QStringLiteral("select qp.ndocto from orc q inner join ctrped qp on (qp.nped=q.nped) where"
                             " q.nreg=mov.nregant) end");
    return sql + QStringLiteral(" from ") + tabela
        + QStringLiteral(" mov left join livros l on (l.nbook=mov.nbook) where mov.nped in (")
        + QString(QStringLiteral("?,")).repeated(pedidos).chopped(1) + QStringLiteral(") order by mov.nped, mov.nreg");
}

// The quote an order came from (the quote row of its lowest earlier number among the
// items taken from a quote), numbered as the receivables record it: the document of
// the quote's header when it has one.
struct OrigemOrcamento {
    int nregant = 0;
    int orcamento = 0;
};

// The receivables of an invoice's orders read at once, each order given the rows
// Bib::AbreMovFin opens for it alone: its own and, when its items came from a quote,
// the quote's. An order of the web shop or one imported from an event (its user
// NVSINC...) finds its rows by other numbers, and is looked up alone.
class RecebiveisDaNota {
public:
    RecebiveisDaNota(db::Query& fin, db::Query& ctr, bool todos, const std::map<int, int>& origem)
        : fin_(fin), origem_(origem)
    {
        fin_.close();
        QVariantList pedidos;
        for (ctr.first(); !ctr.eof(); ctr.next())
            if ((todos || texto(ctr, "OP") == QLatin1String("I")) && !sozinho(ctr))
                pedidos << ctr[QStringLiteral("NPED")].asInteger();
        if (pedidos.isEmpty())
            return;
        QVariantList orcamentos;
        for (const QVariant& pedido : pedidos)
            if (const auto o = origem_.find(pedido.toInt()); o != origem_.end() && o->second != 0)
                orcamentos << o->second;
        // Only the columns of the payment lines (linhaPagamento and the caller's notes).
        QString sql = QStringLiteral("select nped, norc, fpg, dtpgto, vlpgto, nrobanco, banco, ndocto, compl, nominal"
                                     " from movfin where baixa<>'E' and filial=:f and (nped in (")
            + nomesLista("p", int(pedidos.size())) + QLatin1Char(')');
        if (!orcamentos.isEmpty())
            sql += QStringLiteral(" or norc in (") + nomesLista("o", int(orcamentos.size())) + QLatin1Char(')');
        defineSql(fin_, sql + QStringLiteral(") order by nreg"));
        fin_.setParam(QStringLiteral("f"), core::principal().vFilial);
        defineLista(fin_, "p", pedidos);
        defineLista(fin_, "o", orcamentos);
        fin_.open();
    }

    // Each receivable row of the current order of `ctr`, in turn.
    template <class Linha>
    void doPedido(db::Query& ctr, Linha&& linha)
    {
        const int pedido = ctr[QStringLiteral("NPED")].asInteger();
        if (sozinho(ctr)) {
            Bib::AbreMovFin(QString::number(pedido),
                            ctr[QStringLiteral("NSITE")].asInteger() > 0 ? texto(ctr, "NSITE") : QString());
            for (DM->Fin.first(); !DM->Fin.eof(); DM->Fin.next())
                linha(DM->Fin);
            return;
        }
        if (!fin_.active())
            return;
        const auto o = origem_.find(pedido);
        const int orcamento = o == origem_.end() ? 0 : o->second;
        const Coluna nped(fin_, "NPED"), norc(fin_, "NORC");
        for (fin_.first(); !fin_.eof(); fin_.next())
            if (nped.inteiro() == pedido || (orcamento != 0 && norc.inteiro() == orcamento))
                linha(fin_);
    }

private:
    static bool sozinho(const db::DataSet& ctr)
    {
        return ctr[QStringLiteral("NSITE")].asInteger() > 0
            || ctr[QStringLiteral("USUARIO")].asString().startsWith(QLatin1String("NVSINC"));
    }

    db::Query& fin_;
    const std::map<int, int>& origem_;
};

// The item buffer filled from the item rows, read by position from the statement, each
// value put in its field's form as it is read, and loaded into it row by row without
// its insert and post cycle (each row numbered as its insert handler numbers it, from
// `contador`); money read as a dataset of the table reads it (on SQLite rounded to its
// four decimals). The description, the discount, the totals, and the quotes.
class ItensDaNota {
public:
    int quantidade = 0;
    double liquido = 0, bruto = 0, baseICMS = 0, icms = 0, baseICMSST = 0, icmsST = 0, ipi = 0;
    // The quote of each order's items (order, quote), and each order's quote of origin.
    std::set<std::pair<int, int>> orcamentos;
    std::map<int, int> origem;

    ItensDaNota(db::Connection& c, const QString& tabela, db::MemDataSet& aux, int& contador)
        : aux_(aux), contador_(contador), cliente_(tabela == QLatin1String("movcli")),
          auxDesconto_(posicao(aux, "DESCONTO")), auxValor_(posicao(aux, "VALOR")), auxST_(posicao(aux, "ST")),
          auxTitulo_(forma(aux, "TITULO")), auxISBN_(forma(aux, "ISBN")), auxNFAnt_(posicao(aux, "NF_ANT")),
          auxNint_(posicao(aux, "NINT"))
    {
        const db::TableDef* t = c.schema() ? c.schema()->findTable(tabela) : nullptr;
        for (int k = 0; k < kImpostos; ++k) {
            const db::ColumnDef* col = t ? t->findColumn(QString::fromLatin1(kColunasItem[k])) : nullptr;
            Forma& f = forma_[k];
            f.dinheiro = !c.dialect().isPostgres() && col && col->type == db::ColType::Currency;
            if (k < kCopiadas || k >= cBASEICMS) {
                const Forma doCampo = forma(aux, kColunasItem[k]);
                f.para = doCampo.para;
                f.tipo = doCampo.tipo;
                f.tamanho = doCampo.tamanho;
            }
        }
    }

    // The current row of the item statement into the buffer, read through the driver
    // (QSqlQuery) or straight from the engine (db::ForwardRow).
    template <class Linha>
    void acrescenta(const Linha& q)
    {
        // Each column is read once and put in its field's form there and then (a null
        // leaves its field unset), so the buffer takes the row as it is; the totals read
        // the numbers where they are held.
        QVariantList linha(aux_.fieldCount());
        QVariant* campo = linha.data();
        for (int k = 0; k < kCopiadas; ++k)
            poe(campo, k, q.value(k));
        for (int k = cBASEICMS; k < kImpostos; ++k)
            poeNumero(campo, k, q.value(k));
        QVariant desconto = q.value(cDESCONTO), vlvenda = q.value(cVLVENDA);
        if (forma_[cDESCONTO].dinheiro)
            emDinheiro(desconto);
        if (forma_[cVLVENDA].dinheiro)
            emDinheiro(vlvenda);
        const auto lido = [&](int k) -> const QVariant& { return campo[forma_[k].para]; };
        const int pedido = inteiroLido(lido(cNPED)), qtde = inteiroLido(lido(cQTDE));
        const int nregant = inteiroLido(lido(cNREGANT)), nfAnt = inteiroLido(q.value(cNF_ANT));
        const double lista = numeroLido(lido(cPRLISTA)), venda = numeroLido(vlvenda);
        const QString opant = texto(lido(cOPANT), false);
        quantidade += qtde;
        liquido += venda;
        bruto += qtde * lista;
        baseICMS += numeroLido(lido(cBASEICMS));
        icms += numeroLido(lido(cVICMS));
        baseICMSST += numeroLido(lido(cBASEICMSST));
        icmsST += numeroLido(lido(cVST));
        ipi += numeroLido(lido(cVIPI));

        campo[auxDesconto_] = QVariant(!desconto.isNull() ? numeroLido(desconto)
                                       : lista != 0        ? (lista - numeroLido(lido(cPRUNIT))) / lista * 100
                                                           : 0.0);
        campo[auxValor_] = QVariant(venda);
        static const QVariant ativo(QStringLiteral("A"));
        campo[auxST_] = ativo;
        const QVariant anterior = q.value(cANTERIOR);
        poe(campo, auxTitulo_,
            Bib::ComplementaDescricao(Bib::MontaDescricao(texto(q.value(cAUTHOR)), texto(q.value(cTITLE)),
                                                          texto(q.value(cEDITION)), texto(q.value(cANO))),
                                      opant.trimmed(), nfAnt > 0 ? QString::number(nfAnt) : QString(),
                                      anterior.isNull() ? QString() : QString::number(inteiroLido(anterior))));
        poe(campo, auxISBN_, texto(q.value(cISBN1)));
        if (nfAnt > 0)
            campo[auxNFAnt_] = QVariant(qint64(nfAnt));
        campo[auxNint_] = QVariant(qint64(++contador_));
        aux_.appendInForm(std::move(linha));

        if (cliente_)
            origemDoItem(q, pedido, nregant, opant);
    }

    // Each order's quote of origin, numbered as its receivables record it.
    void fechaOrigens()
    {
        for (const auto& [pedido, o] : origens_) {
            if (!o.existe)
                continue;
            int documento = 0;
            origem.emplace(pedido, o.documento.isEmpty()                             ? o.orcamento
                                       : Bib::TentaConverteInteiro(o.documento, &documento) ? documento
                                                                                             : 0);
        }
    }

private:
    struct Origem {
        int nregant = 0;
        bool existe = false;
        int orcamento = 0;
        QString documento;
    };

    // The place, type and size of the field a column of the statement fills (-1 for
    // none), and whether the table keeps the column as money.
    struct Forma {
        int para = -1;
        db::FieldType tipo = db::FieldType::Unknown;
        int tamanho = 0;
        bool dinheiro = false;
    };

    // A column's text, read in place when the driver gives a text (most do).
    static QString texto(const QVariant& v, bool aparado = true)
    {
        if (v.typeId() != QMetaType::QString || v.isNull())
            return aparado ? v.toString().trimmed() : v.toString();
        const QString& s = *static_cast<const QString*>(v.constData());
        return aparado ? s.trimmed() : s;
    }
    // Money as a dataset of the table reads it: rounded to its decimals.
    static void emDinheiro(QVariant& v)
    {
        // A whole amount, as the driver gives most, is money as it is.
        if (v.typeId() == QMetaType::LongLong && qAbs(*static_cast<const qint64*>(v.constData())) < (qint64(1) << 48))
            v = QVariant(double(*static_cast<const qint64*>(v.constData())));
        else if (!v.isNull() && !db::Field::keepsForm(v, db::FieldType::Currency, 0))
            v = db::Field::coerce(v, db::FieldType::Currency, 0);
    }
    // `v` into the field at `para` in the form the buffer keeps; a null leaves it unset.
    static void poe(QVariant* campo, int para, db::FieldType tipo, int tamanho, QVariant&& v)
    {
        if (v.isNull())
            return;
        campo[para] = db::Field::keepsForm(v, tipo, tamanho) ? std::move(v) : db::Field::coerce(v, tipo, tamanho);
    }
    // A text of the row's own into its field.
    static void poe(QVariant* campo, const Forma& f, QString&& s)
    {
        poe(campo, f.para, f.tipo, f.tamanho, QVariant(std::move(s)));
    }
    // Column `k` into its field, money rounded first.
    void poe(QVariant* campo, int k, QVariant&& v) const
    {
        const Forma& f = forma_[k];
        if (f.dinheiro)
            emDinheiro(v);
        poe(campo, f.para, f.tipo, f.tamanho, std::move(v));
    }
    // A tax column into its field as a number, money rounded first.
    void poeNumero(QVariant* campo, int k, QVariant&& v) const
    {
        if (v.isNull())
            return;
        const Forma& f = forma_[k];
        if (f.dinheiro)
            emDinheiro(v);
        if (v.typeId() == QMetaType::Double && f.tipo == db::FieldType::Float)
            campo[f.para] = std::move(v);
        else
            poe(campo, f.para, f.tipo, f.tamanho, QVariant(numeroLido(v)));
    }
    // The place of a field in the buffer's rows.
    static int posicao(const db::DataSet& aux, const char* campo)
    {
        return aux.fieldByName(QString::fromLatin1(campo)).index();
    }
    static Forma forma(const db::DataSet& aux, const char* nome)
    {
        const db::Field& f = aux.fieldByName(QString::fromLatin1(nome));
        return Forma{f.index(), f.type(), f.size(), false};
    }

    // The quote the item's earlier number names, if any; an order's origin is the
    // quote of its lowest earlier number among the items taken from a quote.
    template <class Linha>
    void origemDoItem(const Linha& q, int pedido, int nregant, const QString& opant)
    {
        const QVariant orcamento = q.value(cORCAMENTO);
        if (!orcamento.isNull())
            orcamentos.emplace(pedido, orcamento.toInt());
        if (opant != QLatin1String("O") || nregant <= 0)
            return;
        auto [o, novo] = origens_.try_emplace(pedido);
        if (!novo && o->second.nregant <= nregant)
            return;
        o->second = Origem{nregant, !orcamento.isNull(), orcamento.toInt(), texto(q.value(cDOCUMENTO))};
    }

    db::MemDataSet& aux_;
    int& contador_;
    const bool cliente_;
    const int auxDesconto_, auxValor_, auxST_;
    const Forma auxTitulo_, auxISBN_;
    const int auxNFAnt_, auxNint_;
    Forma forma_[kImpostos];
    std::map<int, Origem> origens_;
};

} // namespace

void TFrmCNF::abreOperacao(bool imprimir)
{
    core::Ampulheta ampulheta;
    db::Connection& c = DM->connection();
    const core::Principal& p = core::principal();
    const int nped = AxCtr[QStringLiteral("NPED")].asInteger();

    // 1. The orders of the operation's invoice with the lookups, the operation's row
    // (the header) among them.
    defineSql(Ctr, kPedidosDaNota);
    Ctr.setParam(QStringLiteral("nped"), nped);
    Ctr.setParam(QStringLiteral("filial"), p.vFilial);
    Ctr.open();
    if (!Ctr.locate(QStringLiteral("NPED"), nped))
        return;
    const int cabecalho = Ctr.recNo();
    DM->AuxPed.createDataSet();
    vLiq = vBruto = vBaseICMS = vICMS = vBaseICMSST = vICMSST = vIPI = vOutros = vFrete = 0;

    // 2. The party row the viewer reads.
    static const char* const tiposCF[] = {"CL", "FF", "FI"};
    core::contexto().vTipoCF = QString::fromLatin1(tiposCF[Tipo()]);
    Bib::AbreCliforn(vTipo, texto(Ctr, "CLIFORN"));

    const QString bx = texto(Ctr, "BX");
    const bool cancelada = bx == QLatin1String("0");
    const int nf = Ctr[QStringLiteral("NF")].asInteger();
    const QString serie = texto(Ctr, "SERIE");
    const QString tpnf = texto(Ctr, "TPNF");

    // 3. The first line: salesperson, operator, carrier, web-shop order, tracking.
    Ctr.first();
    const QString primeiraOp = texto(Ctr, "OP");
    const bool vendaPrimeira = venda(primeiraOp);
    Ctr.setRecNo(cabecalho);
    QStringList memo;
    {
        const QString vendedor = texto(Ctr, "VENDEDOR");
        const QString usuario = texto(Ctr, "USUARIO");
        QString l;
        if (!vendedor.isEmpty())
            l += QStringLiteral("Vendedor: ") + vendedor + QStringLiteral("  ");
        if (!vendaPrimeira)
            l += QStringLiteral("Operador: ") + usuario + QStringLiteral("  ");
        else if (usuario != vendedor)
            l += QStringLiteral(" Operador: ") + usuario + QStringLiteral("  ");
        if (!texto(Ctr, "TRANSP").isEmpty())
            l += QStringLiteral("Transp: ") + texto(Ctr, "CNF_TRANSP");
        if (!Coluna(Ctr, "NSITE").nulo())
            l += QStringLiteral("   #Site: ") + texto(Ctr, "NSITE");
        if (!texto(Ctr, "RASTREAMENTO").isEmpty())
            l += QStringLiteral("   Rastreamento: ") + texto(Ctr, "RASTREAMENTO");
        if (!texto(Ctr, "NPEDCLI").isEmpty())
            l += QStringLiteral("   #Ped Cliente: ") + texto(Ctr, "NPEDCLI");
        if (cancelada)
            l += u8("   OPERAÇÃO CANCELADA");
        memo << l;
    }
    Bib::DescricaoOP(texto(Ctr, "OP"));

    // 4. The fiscal document of the invoice.
    QString chave, natop;
    QDate emissao;
    int statusNF = 0;
    if (nf > 0) {
        const QVariant es = cancelada ? QVariant(QStringLiteral("C")) : Ctr[QStringLiteral("ES")].value();
        QSqlQuery& q = c.select(kDocumentoDaNota, {nf, Ctr[QStringLiteral("TPNF")].value(),
                                                   Ctr[QStringLiteral("SERIE")].value(), es, p.vFilial,
                                                   Ctr[QStringLiteral("CLIFORN")].value()});
        if (q.next()) {
            natop = q.value(0).toString().trimmed();
            const QString xml = q.value(1).toString().trimmed();
            statusNF = int(db::Field::toInt(q.value(3)));
            emissao = db::Field::toDate(q.value(4));
            if (!xml.isEmpty() && db::Field::toBool(q.value(2)))
                chave = (tpnf == QLatin1String("NE")   ? QStringLiteral("Chave NFe: ")
                         : tpnf == QLatin1String("NC") ? QStringLiteral("Chave NFCe: ")
                                                       : QStringLiteral("Chave CFe: "))
                    + xml.left(44);
        }
        q.finish();
    }
    const QString ordemItens = texto(Ctr, "CNF_ORDEMPED");

    // The orders of the invoice, bound one by one in the statement that reads them all.
    QVariantList pedidos, vendas;
    for (Ctr.first(); !Ctr.eof(); Ctr.next()) {
        pedidos << Ctr[QStringLiteral("NPED")].asInteger();
        if (venda(texto(Ctr, "OP")))
            vendas << pedidos.back();
    }

    // 5. The items of every order with their products, in one statement.
    db::MemDataSet& aux = DM->AuxPed;
    ItensDaNota itens(c, vNomeArq, aux, DM->vNint);
    {
        // The rows go in unsorted and unseen; the item order (of entry where the company
        // keeps it, "E", else by title) is made once they are all there.
        aux.disableControls();
        struct Religa {
            db::DataSet& ds;
            ~Religa() { ds.enableControls(); }
        } religa{aux};
        aux.setIndexFieldNames(QString());
        // On SQLite the rows are read straight from the engine, each column once where it
        // lies; on PostgreSQL through the connection's prepared statement, whose plan
        // the server keeps from one opening to the next.
        const QString sql = itensDosPedidos(vNomeArq, int(pedidos.size()));
        if (!c.dialect().isPostgres()) {
            db::readForward(c, sql, pedidos, [&](const db::ForwardRow& r) { itens.acrescenta(r); });
        } else {
            QSqlQuery& q = c.select(sql, pedidos);
            while (q.next())
                itens.acrescenta(q);
            q.finish();
        }
        aux.setIndexFieldNames(ordemItens != QLatin1String("E") ? QStringLiteral("TITULO") : QStringLiteral("NINT"));
    }
    itens.fechaOrigens();
    vLiq = itens.liquido;
    vBruto = itens.bruto;
    vBaseICMS = itens.baseICMS;
    vICMS = itens.icms;
    vBaseICMSST = itens.baseICMSST;
    vICMSST = itens.icmsST;
    vIPI = itens.ipi;

    // 6. The quotes the sales came from, order by order.
    QStringList orcamentos;
    for (const auto& [pedido, orcamento] : itens.orcamentos)
        if (vendas.contains(pedido))
            orcamentos << QString::number(orcamento);
    const QString orc = orcamentos.isEmpty() ? QString() : u8("Orçamento: ") + orcamentos.join(QLatin1Char(','));
    if (!chave.isEmpty() && !orc.isEmpty())
        memo << chave + QStringLiteral("   ") + orc;
    else if (!chave.isEmpty() || !orc.isEmpty())
        memo << chave + orc;

    // 7-8. Each order: its payment lines and the notes.
    const bool recebiveis = primeiraOp.size() == 1 && QStringLiteral("2LN").contains(primeiraOp);
    RecebiveisDaNota recebidos(recebiveisNota_, Ctr, recebiveis, itens.origem);
    int pagamentos = vendaPrimeira ? 0 : -1;
    Ctr.setRecNo(cabecalho);
    const QString obs = texto(Ctr, "OBS");
    for (Ctr.first(); !Ctr.eof(); Ctr.next()) {
        const int pedido = Ctr[QStringLiteral("NPED")].asInteger();
        const QString op = texto(Ctr, "OP");
        if (recebiveis || op == QLatin1String("I")) {
            bool algum = false;
            recebidos.doPedido(Ctr, [&](const db::DataSet& fin) {
                QString l = linhaPagamento(fin);
                if (!texto(fin, "NORC").isEmpty() && texto(fin, "NORC") != QLatin1String("0"))
                    l += u8(" Orçamento: ") + texto(fin, "NORC");
                if (texto(fin, "NOMINAL") == QLatin1String("UNICA"))
                    l += u8(" - Parcela única com desconto");
                memo << l;
                ++pagamentos;
                algum = true;
            });
            if (!algum
                && QStringList{QStringLiteral("RR"), QStringLiteral("BR"), QStringLiteral("DC")}.contains(
                    texto(Ctr, "FPG"))) {
                QSqlQuery& q = c.select(QStringLiteral("select tipo, dtvencto, valor, recibo from recibos where ndocto=?"
                                                       " and cliente=? and dc='D' order by recibo"),
                                        {QString::number(pedido), texto(Ctr, "CLIFORN")});
                while (q.next()) {
                    memo << q.value(0).toString().trimmed() + QStringLiteral("  ") + formatShortDate(q.value(1).toDate())
                            + QStringLiteral("  ") + valor(q.value(2).toDouble())
                            + QStringLiteral(" - Baixa em carteira Recibo ") + q.value(3).toString().trimmed();
                    ++pagamentos;
                }
                q.finish();
            }
        } else if (primeiraOp == QLatin1String("6") || op == QLatin1String("M")) {
            db::Query fin(&c);
            fin.setSql(QStringLiteral("select * from movfin where nped=:nped and baixa<>'E' order by nreg"));
            fin.setParam(QStringLiteral("nped"), pedido);
            fin.open();
            for (fin.first(); !fin.eof(); fin.next())
                memo << linhaPagamento(fin);
        }
        if (!obs.isEmpty() && primeiraOp != QLatin1String("0"))
            memo << obs;
        vOutros += numero(Ctr, "VLACESS") + numero(Ctr, "VLSEG");
        vFrete += numero(Ctr, "VLFRETE");
    }
    if (pagamentos == 0)
        memo << u8("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!");

    // 9. The invoice's notes, the student and the delivery place of the first order.
    Ctr.first();
    const QString obsNF = texto(Ctr, "OBSNF");
    if (obsNF.size() > 5)
        memo << u8("Observações da Nota Fiscal:") << obsNF;
    QString aluno, entrega;
    const QString parte = texto(Ctr, "CLIFORN");
    if (const int nreg = Ctr[QStringLiteral("ALUNO")].asInteger(); nreg > 0) {
        QSqlQuery& q = c.select(QStringLiteral("select a.nome, e.nome, a.serie from alunos a left join cliforn e on"
                                               " (e.codigo=a.escola and e.tipo='C') where a.codigo=? and a.nreg=?"),
                                {parte, nreg});
        if (q.next()) {
            aluno = q.value(0).toString().trimmed() + QStringLiteral(" / ") + q.value(1).toString()
                + QStringLiteral(" / ") + q.value(2).toString().trimmed();
            memo << QStringLiteral("ALUNO: ") + aluno;
        }
        q.finish();
    }
    if (const int nreg = Ctr[QStringLiteral("ENTREGA")].asInteger();
        texto(Ctr, "TIPO") == QLatin1String("C") && parte != QLatin1String("000001") && nreg > 0) {
        QSqlQuery& q = c.select(QStringLiteral("select ende, nume, comple, bairroe, cepe, cide, ufe from entrega"
                                               " where nreg=?"),
                                {nreg});
        if (q.next()) {
            QStringList e;
            for (int k = 0; k < 7; ++k)
                e << q.value(k).toString().trimmed();
            entrega = e.mid(0, 4).join(QLatin1Char(' '));
            memo << QStringLiteral(" ") << QStringLiteral("LOCAL DE ENTREGA:") << entrega
                 << e[4] + QLatin1Char(' ') + e[5] + QStringLiteral("  ") + e[6];
        }
        q.finish();
    }

    // 10. The web-shop flag.
    Ctr.setRecNo(cabecalho);
    core::contexto().VendaOnLine = Ctr[QStringLiteral("NSITE")].asInteger() > 0;

    // 11. The viewer.
    {
        TFrmVisPed v(this);
        const QString op = texto(Ctr, "OP");
        if (op == QLatin1String("2") || op == QLatin1String("O") || op == QLatin1String("R")) {
            v.TitEntrega->setText(QStringLiteral("Aluno:"));
            if (!aluno.isEmpty())
                v.LblEntrega->setText(aluno);
        } else if (!entrega.isEmpty()) {
            v.LblEntrega->setText(entrega);
        }
        v.lblOP->setText(texto(Ctr, "NOP"));
        v.vOP = op;
        v.LblNPed->setText(QString::number(nped));
        v.lblData->setText(Ctr[QStringLiteral("DTPED")].asDateTime().date().toString(QStringLiteral("dd/MM/yy")));
        v.LblHora->setText(texto(Ctr, "HORA"));
        v.TQtde->setText(QString::number(itens.quantidade));
        v.TProd->setText(valor(vBruto));
        v.vOutros = vOutros + vFrete;
        v.TOutros->setText(valor(v.vOutros));
        v.Transp = texto(Ctr, "TRANSP");
        v.TBaseICMS->setText(valor(vBaseICMS));
        v.TICMS->setText(valor(vICMS));
        v.TFrete->setText(valor(vFrete));
        v.TIPI->setText(valor(vIPI));
        v.TBaseST->setText(valor(vBaseICMSST));
        v.TST->setText(valor(vICMSST));
        v.TDesconto->setText(valor(vBruto - vLiq));
        v.TotalNF = vLiq + vIPI + vICMSST + vFrete + vOutros;
        v.TNF->setText(valor(v.TotalNF));
        if (!venda(op)) {
            v.TitDtdocto->show();
            v.Lbldtdocto->show();
            v.Lbldtdocto->setText(formatShortDate(Ctr[QStringLiteral("DT_DOCTO")].asDate()));
        }
        v.LblNF->setText(nf > 0 ? QString::number(nf) : QString());
        v.LblSerie->setText(serie);
        v.LblTpnf->setText(tpnf);
        if (nf > 0) {
            v.LblNatOp->setText(natop);
            v.LblEmissao->setText(formatShortDate(emissao));
            if (statusNF == 9)
                v.LblStatusNF->setText(QStringLiteral("NF NÃO AUTORIZADA!"));
            else if (cancelada)
                v.LblStatusNF->setText(QStringLiteral("NOTA CANCELADA!"));
        }
        v.Memo->setPlainText(memo.join(QLatin1Char('\n')));
        aux.first();
        ampulheta.desliga();
        // 12.
        MostraVisualizador(v, imprimir);
    }
    // Emptied first, so that the item order goes back to its own without sorting rows.
    aux.createDataSet();
    aux.setIndexFieldNames(QStringLiteral("NINT"));
}

void TFrmCNF::MostraVisualizador(TFrmVisPed& v, bool imprimir)
{
    if (imprimir)
        v.BtnImpClick();
    else
        v.showModal();
}

void TFrmCNF::keyPressEvent(QKeyEvent* event)
{
    // Enter on the result grid opens its row, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Grid) {
        event->accept();
        BtnVisClick(Grid);
        return;
    }
    TFrmModFiltro::keyPressEvent(event);
}

} // namespace nvx::invoicing
