#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <algorithm>
#include <cmath>

namespace nvx::fiscal_export::contabil {

using sintegra::moedaDe;

namespace {

QString chaveParte(const QString& tipo, const QString& codigo)
{
    return tipo + QLatin1Char('|') + codigo;
}

const char* const kTiposEscriturados[] = {"NE", "NC", "NF"};

} // namespace

void TipoParteDe(const QString& tipocf, QString& tabela, QString& tipoCli)
{
    if (tipocf == QLatin1String("CL") || tipocf == QLatin1String("C")) {
        tabela = QStringLiteral("MOVCLI");
        tipoCli = QStringLiteral("C");
    } else if (tipocf == QLatin1String("FF") || tipocf == QLatin1String("F")) {
        tabela = QStringLiteral("MOVFOR");
        tipoCli = QStringLiteral("F");
    } else {
        tabela = QStringLiteral("MOVFIL");
        tipoCli = QStringLiteral("X");
    }
}

bool ParteContabil::contribuinte() const
{
    const QString ie = INSCR.trimmed();
    return !estrangeiro() && SoDigitos(CGC).size() == 14 && !ie.isEmpty() && ie != QLatin1String("ISENTO");
}

QString NotaContabil::descricao() const
{
    return QStringLiteral("NF %1 série %2").arg(numero(), SERIE.trimmed());
}

bool NotaContabil::escrituravel() const
{
    for (const char* t : kTiposEscriturados)
        if (tipo == QLatin1String(t))
            return true;
    return false;
}

const ParteContabil* NotasDoPeriodo::parteDe(const NotaContabil& n) const
{
    const auto i = partes.constFind(chaveParte(n.tipoCli, n.CLIFORN));
    return i == partes.constEnd() ? nullptr : &i.value();
}

QStringList NotasDoPeriodo::partesFaltando() const
{
    QStringList faltam;
    for (const NotaContabil& n : notas)
        if ((n.escrituravel() || n.tipo == QLatin1String("CF")) && !parteDe(n))
            faltam << QStringLiteral("%1: cliente/fornecedor %2 não cadastrado.").arg(n.descricao(), n.CLIFORN.trimmed());
    return faltam;
}

namespace {

// The period's invoices (N) as chosen: the tables from FROM on and the conditions,
// its values appended to `valores`. The operation header of the direction chosen
// (O) is joined on its number; `cruzada` makes it a CROSS JOIN, so that SQLite
// starts from the period's invoices.
QString notasDoPeriodo(const EstadoExportacao& estado, const FiltroNotas& filtro, QVariantList& valores, bool cruzada)
{
    QString sql = QStringLiteral(" FROM NFISCAL N");
    QString condicoes = QStringLiteral(" WHERE N.DTCAD BETWEEN ? AND ?");
    if (!filtro.esOperacao.isEmpty()) {
        if (cruzada) {
            sql += QStringLiteral(" CROSS JOIN CTR O");
            condicoes = QStringLiteral(" WHERE O.NPED = N.NPED AND O.ES = ? AND N.DTCAD BETWEEN ? AND ?");
        } else {
            sql += QStringLiteral(" JOIN CTR O ON O.NPED = N.NPED AND O.ES = ?");
        }
        valores << filtro.esOperacao;
    }
    sql += condicoes;
    valores << estado.inicio << estado.fim;
    if (!filtro.esNota.isEmpty()) {
        sql += QStringLiteral(" AND N.ES = ?");
        valores << filtro.esNota;
    }
    if (!filtro.tipos.isEmpty()) {
        sql += QStringLiteral(" AND N.TPNF IN (");
        for (int i = 0; i < filtro.tipos.size(); ++i) {
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            valores << filtro.tipos.at(i);
        }
        sql += QLatin1Char(')');
    }
    if (filtro.excluiCupons)
        sql += QStringLiteral(" AND N.TPNF <> 'CF'");
    if (!filtro.caixa.isEmpty()) {
        sql += QStringLiteral(" AND N.CAIXA = ?");
        valores << filtro.caixa;
    }
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND N.FILIAL = ?");
        valores << estado.filial;
    }
    return sql;
}

// The documents of the period united with the voided numbers, without parties: the
// columns NPED, DTEMISSAO, DTCAD, NF, SERIE, ES, CLIFORN, TIPOCF, CODFISCAL, NATOP,
// NOSSANF, XML, TIPO; its values appended to `valores`.
QString documentosDoPeriodo(const EstadoExportacao& estado, const FiltroNotas& filtro, QVariantList& valores)
{
    QString sql = QStringLiteral(
                      "SELECT N.NPED, N.DTEMISSAO, N.DTCAD, N.NF, N.SERIE, N.ES, N.CLIFORN, N.TIPOCF, N.CODFISCAL, N.NATOP, "
                      "CASE WHEN N.NOSSANF THEN 1 ELSE 0 END AS NOSSANF, N.XML, N.TPNF AS TIPO")
        + notasDoPeriodo(estado, filtro, valores, false);
    sql += QStringLiteral(" UNION SELECT 0, U.DTEMISSAO, U.DTEMISSAO, U.NF, U.SERIE, U.ES, U.CLIFORN, U.TIPO, '', '', 1, "
                          "U.XML, U.STATUS FROM NFINUTIL U WHERE U.DTCAD BETWEEN ? AND ?");
    valores << estado.inicio << estado.fim;
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND U.FILIAL = ?");
        valores << estado.filial;
    }
    return sql;
}

// The file's order of the documents; the columns after the first three only make it
// total, so that the item reading meets the documents in the same order.
const char* const kOrdemDocumentos = "X.DTEMISSAO, X.NOSSANF, X.NF, X.SERIE, X.CLIFORN, X.TIPO, X.ES, X.NPED";
// The first three over the invoices themselves (N): a date and two numbers, cheap to
// sort on. On SQLite the date is sorted as an expression: the index of the issue dates
// would spare the sort, but walk every invoice ever issued to find the period's.
// PostgreSQL's sort compares the first key beside each row and fetches the row for
// the others: the issue date alone, shared by hundreds of documents, sends nearly
// every comparison of the wide item rows to memory. So there one number that orders
// like the three comes first (days from 2000 held within about 2,870 years, own issue,
// the number shifted to be positive, nulls last); the three after it decide any tie.
QString ordemNotas(bool sqlite)
{
    const QString resto = QStringLiteral(", CASE WHEN N.NOSSANF THEN 1 ELSE 0 END, N.NF");
    if (sqlite)
        return QStringLiteral("+N.DTEMISSAO") + resto;
    return QStringLiteral("(CASE WHEN N.DTEMISSAO IS NULL THEN 1048577 ELSE LEAST(GREATEST(N.DTEMISSAO - DATE '2000-01-01', "
                          "-1048576), 1048576) END * CAST(2 AS BIGINT) + CASE WHEN N.NOSSANF THEN 1 ELSE 0 END) * 8589934592 + "
                          "COALESCE(CAST(N.NF AS BIGINT) + 2147483648, 4294967296), N.DTEMISSAO")
        + resto;
}

} // namespace

NotasDoPeriodo LeNotasDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const FiltroNotas& filtro)
{
    QVariantList valores;
    QString sql = documentosDoPeriodo(estado, filtro, valores);
    // Each party is read with its documents, by the type letter its document gives.
    const QString colunasParte = QStringLiteral(
        "P.CODIGO, P.CGC, P.RAZSOCIAL, P.NOME, P.ENDERECO, P.NUM, P.COMPLEMENTO, P.BAIRRO, P.CIDADE, P.CEP, P.ESTADO, "
        "P.TELRES, P.TELCOM, P.FAX, P.INSCR, P.EMAIL, P.IM, P.FJ, P.CONTATO, P.SUFRAMA, P.CODMUN, PA.BACEN, P.DTCAD, P.DTNASC");
    sql = QStringLiteral("SELECT X.*, ") + colunasParte + QStringLiteral(" FROM (") + sql
        + QStringLiteral(") X LEFT JOIN CLIFORN P ON P.CODIGO = X.CLIFORN AND P.TIPO = CASE WHEN X.TIPOCF IN ('CL', 'C') "
                         "THEN 'C' WHEN X.TIPOCF IN ('FF', 'F') THEN 'F' ELSE 'X' END "
                         "LEFT JOIN PAISES PA ON PA.CODIGO = P.PAIS ORDER BY ")
        + QLatin1String(kOrdemDocumentos);

    NotasDoPeriodo r;
    r.filtro = filtro;
    db::readForward(conexao, sql, valores, [&](const db::ForwardRow& q) {
        NotaContabil n;
        n.NPED = q.integer(0);
        n.DTEMISSAO = q.date(1);
        n.DTCAD = q.date(2);
        n.NF = q.integer(3);
        n.SERIE = textoLido(q, 4);
        n.ES = textoLido(q, 5).trimmed();
        n.CLIFORN = textoLido(q, 6);
        n.TIPOCF = textoLido(q, 7).trimmed();
        n.CODFISCAL = textoLido(q, 8);
        n.NATOP = textoLido(q, 9);
        n.nossa = q.integer(10) == 1;
        n.XML = textoLido(q, 11);
        n.tipo = textoLido(q, 12).trimmed();
        TipoParteDe(n.TIPOCF, n.tabela, n.tipoCli);
        const int p = 13;
        if (!q.isNull(p)) {
            const QString chave = chaveParte(n.tipoCli, n.CLIFORN);
            if (!r.partes.contains(chave)) {
                ParteContabil c;
                QString* campos[] = {&c.CODIGO, &c.CGC,    &c.RAZSOCIAL, &c.NOME,   &c.ENDERECO, &c.NUM,     &c.COMPLEMENTO,
                                     &c.BAIRRO, &c.CIDADE, &c.CEP,       &c.ESTADO, &c.TELRES,   &c.TELCOM,  &c.FAX,
                                     &c.INSCR,  &c.EMAIL,  &c.IM,        &c.FJ,     &c.CONTATO,  &c.SUFRAMA, &c.CODMUN,
                                     &c.BACEN};
                int i = p;
                for (QString* campo : campos)
                    *campo = textoLido(q, i++);
                c.DTCAD = q.date(i++);
                c.DTNASC = q.date(i);
                r.partes.insert(chave, c);
            }
        }
        r.notas << n;
    });
    return r;
}

qint64 ItemContabil::centesimosICMS() const
{
    return std::llround(ALIQICMS * 100.0);
}

namespace {

// A document as the item reading and the list name it.
QString chaveDocumento(qint64 nped, const QDate& emissao, qint64 nf, const QString& serie, const QString& cliforn,
                       const QString& tipo, const QString& es)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(QString::number(nped), emissao.toString(Qt::ISODate), QString::number(nf), serie, cliforn, tipo, es);
}

QString chaveDocumento(const NotaContabil& n)
{
    return chaveDocumento(n.NPED, n.DTEMISSAO, n.NF, n.SERIE, n.CLIFORN, n.tipo, n.ES);
}

// Texts as the tables compare them: without regard to case.
bool mesmoTexto(const db::ForwardRow& r, int c, const QString& valor)
{
    return !r.isNull(c) && r.text(c).compare(valor, Qt::CaseInsensitive) == 0;
}

// The item tables, in the closed list, each with the party types whose documents
// list their items there (MOVFIL every other type). For PostgreSQL the customers' and
// suppliers' condition also compares the column as it is, a value the trimmed one
// always matches: the planner counts a function of a column as a hundredth of the
// rows, and expecting a hundred invoices where a book has thousands, it looked every
// item's product up one by one.
struct TabelaItens {
    const char* tabela;
    const char* condicao;
    const char* condicaoEstimavel;
};
const TabelaItens kTabelasItens[] = {
    {"MOVCLI", "COALESCE(TRIM(N.TIPOCF), '') IN ('CL', 'C')",
     "(CAST(N.TIPOCF AS TEXT) IN ('CL', 'C') OR COALESCE(TRIM(N.TIPOCF), '') IN ('CL', 'C'))"},
    {"MOVFOR", "COALESCE(TRIM(N.TIPOCF), '') IN ('FF', 'F')",
     "(CAST(N.TIPOCF AS TEXT) IN ('FF', 'F') OR COALESCE(TRIM(N.TIPOCF), '') IN ('FF', 'F'))"},
    {"MOVFIL", "COALESCE(TRIM(N.TIPOCF), '') NOT IN ('CL', 'C', 'FF', 'F')",
     "COALESCE(TRIM(N.TIPOCF), '') NOT IN ('CL', 'C', 'FF', 'F')"},
};

// The columns read of the item row, in the order the reading takes them: those every
// reading takes, then the item's own texts.
const char* const kValoresItem[] = {"CFOP", "CST", "TPPROD", "ALIQICMS", "ALIQIPI", "QTDE", "PRLISTA", "PRUNIT", "BASEICMS",
                                    "BASEICMSST", "VICMS", "VST", "BASEIPI", "VIPI", "VFRETE", "VSEG", "VOUTRO"};
const char* const kTextosItem[] = {"NBOOK", "NCM", "UN", "CSTIPI", "CSTPIS", "CSTCOFINS"};
// The substitution rates, which only the item records write.
const char* const kSubstituicaoItem[] = {"MVA", "ALIQICMSST"};
// The product's columns of an item row, when they are read: its type's columns come
// from the types read before the items, so the rows the server sorts stay narrow.
const char* const kColunasProduto = "L.NBOOK, L.TPPROD, L.DTCAD";

// A product type's code as the tables compare it: without regard to case.
QString chaveTipo(const QString& codigo)
{
    return codigo.toUpper();
}

// The column of the item row of whichever item table the document's type joined,
// among the tables joined (their positions in kTabelasItens).
QString colunaItem(const std::vector<int>& tabelas, const char* coluna)
{
    if (tabelas.size() == 1)
        return QStringLiteral("I%1.%2").arg(tabelas.front() + 1).arg(QLatin1String(coluna));
    QString r = QStringLiteral("COALESCE(");
    for (size_t k = 0; k < tabelas.size(); ++k)
        r += QStringLiteral("%1I%2.%3").arg(k ? QStringLiteral(", ") : QString()).arg(tabelas[k] + 1).arg(QLatin1String(coluna));
    return r + QLatin1Char(')');
}

// The name of the item table a row came from, among the tables joined.
QString tabelaDaLinha(const std::vector<int>& tabelas)
{
    const QString ultima = QStringLiteral("'%1'").arg(QLatin1String(kTabelasItens[tabelas.back()].tabela));
    if (tabelas.size() == 1)
        return ultima;
    QString r = QStringLiteral("CASE");
    for (size_t k = 0; k + 1 < tabelas.size(); ++k)
        r += QStringLiteral(" WHEN I%1.NREG IS NOT NULL THEN '%2'")
                 .arg(tabelas[k] + 1)
                 .arg(QLatin1String(kTabelasItens[tabelas[k]].tabela));
    return r + QStringLiteral(" ELSE ") + ultima + QStringLiteral(" END");
}

// The order of a document's items: CFOP, CST, ICMS rate, NREG.
bool antes(const ItemContabil& a, const ItemContabil& b)
{
    if (const int c = a.CFOP.compare(b.CFOP, Qt::CaseInsensitive))
        return c < 0;
    if (const int c = a.CST.compare(b.CST, Qt::CaseInsensitive))
        return c < 0;
    if (a.ALIQICMS != b.ALIQICMS)
        return a.ALIQICMS < b.ALIQICMS;
    return a.NREG < b.NREG;
}

} // namespace

ItensDoPeriodo::ItensDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const NotasDoPeriodo& notas,
                               const QStringList& tipos, bool direcaoSempre, ColunasItens colunas)
    : c_(conexao), e_(estado), notas_(notas), tipos_(tipos), direcaoSempre_(direcaoSempre), colunas_(colunas)
{
    // Only the item tables of the documents' parties are joined: an entry book reads no
    // sales items.
    for (int k = 0; k < int(std::size(kTabelasItens)); ++k)
        if (std::any_of(notas.notas.cbegin(), notas.notas.cend(), [&](const NotaContabil& n) {
                return tipos_.contains(n.tipo) && n.tabela == QLatin1String(kTabelasItens[k].tabela);
            }))
            tabelas_.push_back(k);
    if (colunas_ == ColunasItens::ItensEProdutos) {
        db::readForward(c_, QStringLiteral("SELECT CODIGO, UN, CLASSFISC, CSTPIS, CSTCOFINS, CSTIPIS, CSTIPIE, NOME, ICMS "
                                           "FROM TIPO_PRODUTO"),
                        {}, [&](const db::ForwardRow& r) {
            if (r.isNull(0))
                return;
            const QString chave = chaveTipo(r.text(0));
            if (tiposProduto_.contains(chave))
                return;
            ProdutoContabil t;
            int c = 0;
            for (QString* campo : {&t.tipo, &t.UN, &t.CLASSFISC, &t.CSTPIS, &t.CSTCOFINS, &t.CSTIPIS, &t.CSTIPIE, &t.nomeTipo})
                *campo = textoLido(r, c++);
            t.ICMS = r.isNull(c) ? QVariant() : QVariant(r.number(c));
            tiposProduto_.insert(chave, t);
        });
    }
    // Documents tied on the whole key are one document: each key goes to the first
    // of the list.
    for (int i = 0; i < notas.notas.size(); ++i) {
        const QString chave = chaveDocumento(notas.notas.at(i));
        if (!posicoes_.contains(chave))
            posicoes_.insert(chave, i);
    }
}

// One statement for the three item tables: each invoice joins only the table of its
// party's type, and the rows come in the documents' order by issue date, our own
// issue and number (the invoices of one number and day and their few rows are put in
// their order here). The voided numbers have no items: the invoices are read
// from their own table, so that PostgreSQL knows how many operation headers they
// meet and reads the products for every row at once. The operation headers are
// joined by number and series, and the party, kind, direction and table compared as
// the rows come.
QString ItensDoPeriodo::sql(QVariantList& valores) const
{
    QString sql = QStringLiteral("SELECT N.NPED, N.DTEMISSAO, N.NF, N.SERIE, N.CLIFORN, N.TPNF, N.ES, C.ES, C.FPG, C.CLIFORN, "
                                 "C.TPNF, C.BX, ")
        + tabelaDaLinha(tabelas_) + QStringLiteral(", ")
        + colunaItem(tabelas_, "NREG");
    for (const char* coluna : kValoresItem)
        sql += QStringLiteral(", ") + colunaItem(tabelas_, coluna);
    if (colunas_ != ColunasItens::Valores) {
        for (const char* coluna : kTextosItem)
            sql += QStringLiteral(", ") + colunaItem(tabelas_, coluna);
        sql += QStringLiteral(", L.TITLE, L.ISBN1");
    }
    if (colunas_ == ColunasItens::Itens)
        for (const char* coluna : kSubstituicaoItem)
            sql += QStringLiteral(", ") + colunaItem(tabelas_, coluna);
    if (colunas_ == ColunasItens::ItensEProdutos)
        sql += QStringLiteral(", ") + QLatin1String(kColunasProduto);
    // The period's invoices first (SQLite keeps the order of a CROSS JOIN): the
    // operation headers and items of other periods are never read.
    QString condicoes = notasDoPeriodo(e_, notas_.filtro, valores, true);
    const qsizetype onde = condicoes.indexOf(QLatin1String(" WHERE "));
    sql += condicoes.left(onde) + QStringLiteral(" CROSS JOIN CTR C");
    // The tables' names come from the closed list, never from the data.
    for (const int k : tabelas_)
        sql += QStringLiteral(" LEFT JOIN %1 I%2 ON %3 AND I%2.NPED = C.NPED")
                   .arg(QLatin1String(kTabelasItens[k].tabela))
                   .arg(k + 1)
                   .arg(QLatin1String(c_.dialect().isSQLite() ? kTabelasItens[k].condicao
                                                              : kTabelasItens[k].condicaoEstimavel));
    // The products are joined only when their columns are read.
    if (colunas_ != ColunasItens::Valores)
        sql += QStringLiteral(" LEFT JOIN LIVROS L ON L.NBOOK = ") + colunaItem(tabelas_, "NBOOK");
    sql += condicoes.mid(onde) + QStringLiteral(" AND C.NF = N.NF AND C.SERIE = N.SERIE");
    if (!e_.filial.isEmpty()) {
        sql += QStringLiteral(" AND C.FILIAL = ?");
        valores << e_.filial;
    }
    return sql + QStringLiteral(" AND ") + colunaItem(tabelas_, "NREG") + QStringLiteral(" IS NOT NULL ORDER BY ")
        + ordemNotas(c_.dialect().isSQLite());
}

void ItensDoPeriodo::percorre(const Documento& documento)
{
    const QList<NotaContabil>& lista = notas_.notas;
    // Each document's position (the first of its key) and group: the first document of
    // the run of the list with its issue date, own issue and number.
    std::vector<int> posicaoDe(size_t(lista.size())), grupoDe(size_t(lista.size()));
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const NotaContabil& n = lista.at(i);
        posicaoDe[size_t(i)] = posicoes_.value(chaveDocumento(n), -1);
        const bool mesmoGrupo = i > 0 && lista.at(i - 1).DTEMISSAO == n.DTEMISSAO && lista.at(i - 1).nossa == n.nossa
            && lista.at(i - 1).NF == n.NF;
        grupoDe[size_t(i)] = mesmoGrupo ? grupoDe[size_t(i - 1)] : int(i);
    }
    // The items gathered for the positions of the group being read, each position's
    // item rows (NREG) met once: a document listed twice (two rows differing outside
    // its key) meets its items twice.
    const QList<ItemContabil> nenhum;
    QHash<int, QList<ItemContabil>> itens;
    QHash<int, std::set<qint64>> lidos;
    int grupo = -1;
    // The next document of the list to hand out.
    qsizetype proxima = 0;
    // Hands out the documents of the list before `limite`, with the items gathered.
    auto entregaAte = [&](qsizetype limite) {
        for (QList<ItemContabil>& l : itens)
            std::stable_sort(l.begin(), l.end(), antes);
        for (; proxima < lista.size() && proxima < limite; ++proxima) {
            const NotaContabil& n = lista.at(proxima);
            const auto i = itens.constFind(posicaoDe[size_t(proxima)]);
            documento(n, i != itens.constEnd() && tipos_.contains(n.tipo) ? i.value() : nenhum);
        }
        itens.clear();
        lidos.clear();
    };
    // The invoice of the row read last (its key's columns as they came) and its
    // position: an invoice's rows come one after the other, so its key is made once.
    QByteArray chaveLida[7];
    int posicaoDaNota = -1;
    const bool comTextos = colunas_ != ColunasItens::Valores;
    const bool comProduto = colunas_ == ColunasItens::ItensEProdutos;
    const bool comSubstituicao = colunas_ == ColunasItens::Itens;
    QVariantList valores;
    // A list without documents of the kinds has no item rows to read.
    const auto linha = [&](const db::ForwardRow& r) {
        bool mesma = true;
        for (int k = 0; k < 7; ++k)
            if (r.bytes(k) != QByteArrayView(chaveLida[k])) {
                mesma = false;
                chaveLida[k] = r.bytes(k).toByteArray();
            }
        if (!mesma)
            posicaoDaNota = posicoes_.value(chaveDocumento(r.integer(0), r.date(1), r.integer(2), textoLido(r, 3),
                                                           textoLido(r, 4), textoLido(r, 5).trimmed(),
                                                           textoLido(r, 6).trimmed()),
                                            -1);
        const int posicao = posicaoDaNota;
        // A row of a group already handed out (the list and the reading disagree on its
        // order) has no document left to go to.
        if (posicao < 0 || grupoDe[size_t(posicao)] < grupo)
            return;
        // The document's own item table, operation header of its party and kind, its
        // direction or, cancelled, the operation that went through.
        const NotaContabil& n = lista.at(posicao);
        const bool cancelada = n.ES == QLatin1String("C");
        if (!tipos_.contains(n.tipo) || QLatin1String(r.bytes(12)) != n.tabela || !mesmoTexto(r, 9, n.CLIFORN)
            || !mesmoTexto(r, 10, n.tipo) || ((direcaoSempre_ || !cancelada) && !mesmoTexto(r, 7, n.ES))
            || (cancelada && r.bytes(11) != QByteArrayView("0")))
            return;
        if (grupoDe[size_t(posicao)] != grupo) {
            entregaAte(grupoDe[size_t(posicao)]);
            grupo = grupoDe[size_t(posicao)];
        }
        ItemContabil i;
        i.NREG = r.integer(13);
        if (!lidos[posicao].insert(i.NREG).second)
            return;
        i.ES = textoLido(r, 7).trimmed();
        i.FPG = textoLido(r, 8).trimmed();
        int c = 14;
        for (QString* t : {&i.CFOP, &i.CST, &i.TPPROD})
            *t = textoLido(r, c++).trimmed();
        for (double* t : {&i.ALIQICMS, &i.ALIQIPI})
            *t = r.number(c++);
        i.QTDE = r.integer(c++);
        for (Currency* v : {&i.PRLISTA, &i.PRUNIT, &i.BASEICMS, &i.BASEICMSST, &i.VICMS, &i.VST, &i.BASEIPI, &i.VIPI,
                            &i.VFRETE, &i.VSEG, &i.VOUTRO})
            *v = moedaLida(r, c++);
        if (comTextos)
            for (QString* t : {&i.NBOOK, &i.NCM, &i.UN, &i.CSTIPI, &i.CSTPIS, &i.CSTCOFINS, &i.TITLE, &i.ISBN1})
                *t = textoLido(r, c++).trimmed();
        if (comSubstituicao)
            for (double* t : {&i.MVA, &i.ALIQICMSST})
                *t = r.number(c++);
        if (comProduto) {
            const bool cadastrado = !r.isNull(c++);
            const QString tipo = textoLido(r, c++);
            const auto t = tiposProduto_.constFind(chaveTipo(tipo));
            ProdutoContabil& p = i.produto;
            if (t != tiposProduto_.constEnd())
                p = t.value();
            p.cadastrado = cadastrado;
            p.ISBN1 = i.ISBN1;
            p.TITLE = i.TITLE;
            p.DTCAD = r.date(c);
        }
        itens[posicao] << i;
    };
    if (!tabelas_.empty())
        db::readForward(c_, sql(valores), valores, linha);
    entregaAte(lista.size());
}

LeituraDoPeriodo::LeituraDoPeriodo(db::Connection& conexao, qsizetype documentos)
{
    if (conexao.backend() != db::Backend::PostgreSQL)
        return;
    // About 4 kB a document: its ten or so item rows as the statements sort them (some
    // 300 bytes each) and the hash of their joins; never less than the server's
    // default, never more than 128 MB.
    const qint64 kb = std::clamp<qint64>(qint64(documentos) * 4, 4 * 1024, 128 * 1024);
    transacao_.emplace(conexao);
    conexao.exec(QStringLiteral("SET LOCAL work_mem = '%1kB'").arg(kb));
}

void SomasContabeis::soma(const ItemContabil& i, bool comST)
{
    bruto += i.valor();
    desconto += i.desconto();
    baseICMS += i.BASEICMS;
    vICMS += i.VICMS;
    if (comST) {
        baseST += i.BASEICMSST;
        vST += i.VST;
    }
    baseIPI += i.BASEIPI;
    vIPI += i.VIPI;
    frete += i.VFRETE;
    seguro += i.VSEG;
    outras += i.VOUTRO;
    if (i.ALIQIPI > 0)
        aliquotaIPI = i.ALIQIPI;
    if (i.ALIQICMS > 0)
        aliquotaICMS = i.ALIQICMS;
}

QString textoLido(const db::ForwardRow& r, int c)
{
    return r.isNull(c) ? QString() : r.text(c);
}

Currency moedaLida(const db::ForwardRow& r, int c)
{
    return r.isNull(c) ? Currency() : Currency::fromDouble(r.number(c));
}

qint64 centavos(Currency valor)
{
    return sintegra::centavosArredondados(valor);
}

QString DinheiroBR(Currency valor, bool milhares)
{
    QString r;
    AcrescentaDinheiroBR(r, valor, milhares);
    return r;
}

void AcrescentaDinheiroBR(QString& texto, Currency valor, bool milhares)
{
    const qint64 c = centavos(valor);
    quint64 a = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    // The digits from the right: two decimals, the comma, the whole part with its dots.
    char d[40];
    int n = 0;
    for (int k = 0; k < 2; ++k) {
        d[sizeof d - 1 - n++] = char('0' + a % 10);
        a /= 10;
    }
    d[sizeof d - 1 - n++] = ',';
    int inteiros = 0;
    do {
        if (milhares && inteiros > 0 && inteiros % 3 == 0)
            d[sizeof d - 1 - n++] = '.';
        d[sizeof d - 1 - n++] = char('0' + a % 10);
        a /= 10;
        ++inteiros;
    } while (a > 0);
    if (c < 0)
        d[sizeof d - 1 - n++] = '-';
    texto.append(QLatin1String(d + sizeof d - n, n));
}

} // namespace nvx::fiscal_export::contabil
