#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <cmath>

namespace nvx::fiscal_export::contabil {

using sintegra::moedaDe;

namespace {

QString chaveParte(const QString& tipo, const QString& codigo)
{
    return tipo + QLatin1Char('|') + codigo;
}

// The column read once (PostgreSQL's driver converts the value at every reading).
QString texto(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString();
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

// The documents of the period united with the voided numbers, without parties: the
// columns NPED, DTEMISSAO, DTCAD, NF, SERIE, ES, CLIFORN, TIPOCF, CODFISCAL, NATOP,
// NOSSANF, XML, TIPO; its values appended to `valores`.
QString documentosDoPeriodo(const EstadoExportacao& estado, const FiltroNotas& filtro, QVariantList& valores)
{
    QString sql = QStringLiteral(
        "SELECT N.NPED, N.DTEMISSAO, N.DTCAD, N.NF, N.SERIE, N.ES, N.CLIFORN, N.TIPOCF, N.CODFISCAL, N.NATOP, "
        "CASE WHEN N.NOSSANF THEN 1 ELSE 0 END AS NOSSANF, N.XML, N.TPNF AS TIPO FROM NFISCAL N");
    if (!filtro.esOperacao.isEmpty()) {
        sql += QStringLiteral(" JOIN CTR O ON O.NPED = N.NPED AND O.ES = ?");
        valores << filtro.esOperacao;
    }
    sql += QStringLiteral(" WHERE N.DTCAD BETWEEN ? AND ?");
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
    sql += QStringLiteral(" UNION SELECT 0, U.DTEMISSAO, U.DTEMISSAO, U.NF, U.SERIE, U.ES, U.CLIFORN, U.TIPO, '', '', 1, "
                          "U.XML, U.STATUS FROM NFINUTIL U WHERE U.DTCAD BETWEEN ? AND ?");
    valores << estado.inicio << estado.fim;
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND U.FILIAL = ?");
        valores << estado.filial;
    }
    return sql;
}

// The file's order of the documents (`x` the table's alias with its dot); the columns
// after the first three only make it total, so that the item reading meets the
// documents in the same order.
QString ordemDocumentos(const char* x)
{
    return QStringLiteral("%1DTEMISSAO, %1NOSSANF, %1NF, %1SERIE, %1CLIFORN, %1TIPO, %1ES, %1NPED").arg(QLatin1String(x));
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
    // Each document numbered in the file's order, as the item reading numbers it.
    sql = QStringLiteral("SELECT X.*, ") + colunasParte + QStringLiteral(" FROM (SELECT D.*, ROW_NUMBER() OVER (ORDER BY ")
        + ordemDocumentos("D.") + QStringLiteral(") AS POSICAO FROM (") + sql
        + QStringLiteral(") D) X LEFT JOIN CLIFORN P ON P.CODIGO = X.CLIFORN AND P.TIPO = CASE WHEN X.TIPOCF IN ('CL', 'C') "
                         "THEN 'C' WHEN X.TIPOCF IN ('FF', 'F') THEN 'F' ELSE 'X' END "
                         "LEFT JOIN PAISES PA ON PA.CODIGO = P.PAIS ORDER BY ")
        + ordemDocumentos("X.");

    NotasDoPeriodo r;
    r.filtro = filtro;
    QSqlQuery& q = conexao.select(sql, valores);
    while (q.next()) {
        NotaContabil n;
        n.NPED = q.value(0).toLongLong();
        n.DTEMISSAO = q.value(1).toDate();
        n.DTCAD = q.value(2).toDate();
        n.NF = q.value(3).toLongLong();
        n.SERIE = texto(q, 4);
        n.ES = texto(q, 5).trimmed();
        n.CLIFORN = texto(q, 6);
        n.TIPOCF = texto(q, 7).trimmed();
        n.CODFISCAL = texto(q, 8);
        n.NATOP = texto(q, 9);
        n.nossa = q.value(10).toInt() == 1;
        n.XML = texto(q, 11);
        n.tipo = texto(q, 12).trimmed();
        TipoParteDe(n.TIPOCF, n.tabela, n.tipoCli);
        n.lugar = q.value(13).toLongLong();
        const int p = 14;
        if (!q.value(p).isNull()) {
            const QString chave = chaveParte(n.tipoCli, n.CLIFORN);
            if (!r.partes.contains(chave)) {
                ParteContabil c;
                QString* campos[] = {&c.CODIGO, &c.CGC,    &c.RAZSOCIAL, &c.NOME,   &c.ENDERECO, &c.NUM,     &c.COMPLEMENTO,
                                     &c.BAIRRO, &c.CIDADE, &c.CEP,       &c.ESTADO, &c.TELRES,   &c.TELCOM,  &c.FAX,
                                     &c.INSCR,  &c.EMAIL,  &c.IM,        &c.FJ,     &c.CONTATO,  &c.SUFRAMA, &c.CODMUN,
                                     &c.BACEN};
                int i = p;
                for (QString* campo : campos)
                    *campo = texto(q, i++);
                c.DTCAD = q.value(i++).toDate();
                c.DTNASC = q.value(i).toDate();
                r.partes.insert(chave, c);
            }
        }
        r.notas << n;
    }
    q.finish();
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

// The item tables, in the closed list.
const char* const kTabelasItens[] = {"MOVCLI", "MOVFOR", "MOVFIL"};

// Texts as the tables compare them: without regard to case.
bool mesmoTexto(const QVariant& coluna, const QString& valor)
{
    return !coluna.isNull() && coluna.toString().compare(valor, Qt::CaseInsensitive) == 0;
}

// The item's own texts, or as many NULLs when they are not read.
const char* const kTextosItem = "I.NBOOK, I.NCM, I.UN, I.CSTIPI, I.CSTPIS, I.CSTCOFINS, L.TITLE, L.ISBN1";
const char* const kSemTextos = "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL";
// The product's columns of an item row, or as many NULLs when they are not read.
const char* const kColunasProduto = "L.NBOOK, T.UN, T.CLASSFISC, T.CSTPIS, T.CSTCOFINS, T.CSTIPIS, T.CSTIPIE, T.CODIGO, T.NOME, "
                                    "T.ICMS, L.DTCAD";
const char* const kSemProduto = "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL";

} // namespace

ItensDoPeriodo::ItensDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const NotasDoPeriodo& notas,
                               const QStringList& tipos, bool direcaoSempre, ColunasItens colunas)
    : c_(conexao), e_(estado), notas_(notas), tipos_(tipos), direcaoSempre_(direcaoSempre), colunas_(colunas)
{
    // Documents tied on the whole key are one document: each place goes to the first
    // of its key.
    QHash<QString, int> primeiros;
    for (int i = 0; i < notas.notas.size(); ++i) {
        const NotaContabil& n = notas.notas.at(i);
        const QString chave = chaveDocumento(n);
        auto p = primeiros.constFind(chave);
        if (p == primeiros.constEnd())
            p = primeiros.insert(chave, i);
        const int primeiro = p.value();
        if (n.lugar < 0 || n.lugar > notas.notas.size())
            continue;
        if (qsizetype(porLugar_.size()) <= n.lugar)
            porLugar_.resize(size_t(n.lugar) + 1, -1);
        if (porLugar_[size_t(n.lugar)] < 0)
            porLugar_[size_t(n.lugar)] = primeiro;
    }
}

ItensDoPeriodo::~ItensDoPeriodo()
{
    termina();
}

void ItensDoPeriodo::termina()
{
    if (q_)
        q_->finish();
    q_ = nullptr;
    posicaoLida_ = -1;
}

const QList<ItemContabil>& ItensDoPeriodo::itensDe(const NotaContabil& nota)
{
    const int posicao = posicaoDoLugar(nota.lugar);
    // The same document twice in a row (a party found twice) has the same items.
    if (posicao == ultimaPosicao_)
        return itens_;
    itens_.clear();
    ultimaPosicao_ = posicao;
    if (posicao < 0 || !tipos_.contains(nota.tipo))
        return itens_;
    if (!aberta_) {
        // The first document asked opens the reading. The operation headers are joined
        // by number and series alone, and the party, kind, direction and table compared
        // as the rows come: PostgreSQL takes the conditions on one document for
        // independent ones, plans for a row or two, and would read every product by
        // its index.
        aberta_ = true;
        QVariantList valores;
        QStringList partes;
        for (const char* tabela : kTabelasItens) {
            QString sql = QStringLiteral(
                              "SELECT X.POSICAO, "
                              "I.CFOP, I.CST, I.TPPROD, C.ES, C.FPG, %4, "
                              "I.ALIQICMS, I.ALIQIPI, I.MVA, I.ALIQICMSST, I.QTDE, I.PRLISTA, I.PRUNIT, "
                              "I.BASEICMS, I.BASEICMSST, I.VICMS, I.VST, I.BASEIPI, I.VIPI, I.VFRETE, I.VSEG, I.VOUTRO, "
                              "%3, I.NREG, '%1', C.CLIFORN, C.TPNF, C.BX FROM (SELECT D.*, "
                              "ROW_NUMBER() OVER (ORDER BY %2) AS POSICAO FROM (")
                              .arg(QLatin1String(tabela), ordemDocumentos("D."),
                                   QLatin1String(colunas_ == ColunasItens::ItensEProdutos ? kColunasProduto : kSemProduto),
                                   QLatin1String(colunas_ == ColunasItens::Valores ? kSemTextos : kTextosItem))
                + documentosDoPeriodo(e_, notas_.filtro, valores)
                // The period's documents first (SQLite keeps the order of a CROSS JOIN):
                // the operation headers and items of other periods are never read.
                + QStringLiteral(") D) X CROSS JOIN CTR C");
            // The table's name comes from the closed list, never from the data.
            // The products are joined only when their columns are read.
            sql += QStringLiteral(" JOIN %1 I ON I.NPED = C.NPED").arg(QLatin1String(tabela));
            if (colunas_ != ColunasItens::Valores)
                sql += QStringLiteral(" LEFT JOIN LIVROS L ON L.NBOOK = I.NBOOK");
            if (colunas_ == ColunasItens::ItensEProdutos)
                sql += QStringLiteral(" LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD");
            sql += QStringLiteral(" WHERE C.NF = X.NF AND C.SERIE = X.SERIE");
            if (!e_.filial.isEmpty()) {
                sql += QStringLiteral(" AND C.FILIAL = ?");
                valores << e_.filial;
            }
            partes << sql;
        }
        // Each document's place in the list, numbered alike in the three parts, orders
        // the items by one number before their CFOP, CST, rate and NREG.
        q_ = &c_.select(partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3, 15, 42"), valores);
        proxima();
    }
    while (q_ && posicaoLida_ < posicao)
        proxima();
    while (q_ && posicaoLida_ == posicao) {
        const QSqlQuery& q = *q_;
        ItemContabil i;
        QString* textos[] = {&i.CFOP, &i.CST, &i.TPPROD, &i.ES, &i.FPG, &i.NBOOK, &i.NCM, &i.UN, &i.CSTIPI, &i.CSTPIS,
                             &i.CSTCOFINS, &i.TITLE, &i.ISBN1};
        int c = 1;
        for (QString* t : textos)
            *t = texto(q, c++).trimmed();
        double* taxas[] = {&i.ALIQICMS, &i.ALIQIPI, &i.MVA, &i.ALIQICMSST};
        for (double* t : taxas)
            *t = q.value(c++).toDouble();
        i.QTDE = q.value(c++).toLongLong();
        Currency* valoresItem[] = {&i.PRLISTA, &i.PRUNIT, &i.BASEICMS, &i.BASEICMSST, &i.VICMS, &i.VST,
                                   &i.BASEIPI, &i.VIPI,   &i.VFRETE,   &i.VSEG,       &i.VOUTRO};
        for (Currency* v : valoresItem)
            *v = moedaDe(q.value(c++));
        ProdutoContabil& p = i.produto;
        p.cadastrado = !q.value(c++).isNull();
        p.ISBN1 = i.ISBN1;
        p.TITLE = i.TITLE;
        QString* doTipo[] = {&p.UN, &p.CLASSFISC, &p.CSTPIS, &p.CSTCOFINS, &p.CSTIPIS, &p.CSTIPIE, &p.tipo, &p.nomeTipo};
        for (QString* t : doTipo)
            *t = texto(q, c++);
        p.ICMS = q.value(c++);
        p.DTCAD = q.value(c).toDate();
        itens_ << i;
        proxima();
    }
    return itens_;
}

int ItensDoPeriodo::posicaoDoLugar(qint64 lugar) const
{
    return lugar >= 0 && lugar < qint64(porLugar_.size()) ? porLugar_[size_t(lugar)] : -1;
}

void ItensDoPeriodo::proxima()
{
    while (q_ && q_->next()) {
        const QSqlQuery& q = *q_;
        const int posicao = posicaoDoLugar(q.value(0).toLongLong());
        if (posicao < 0)
            continue;
        // The document's own item table, operation header of its party and kind, its
        // direction or, cancelled, the operation that went through.
        const NotaContabil& n = notas_.notas.at(posicao);
        const bool cancelada = n.ES == QLatin1String("C");
        if (!tipos_.contains(n.tipo) || q.value(42).toString() != n.tabela || !mesmoTexto(q.value(43), n.CLIFORN)
            || !mesmoTexto(q.value(44), n.tipo) || ((direcaoSempre_ || !cancelada) && !mesmoTexto(q.value(4), n.ES))
            || (cancelada && q.value(45).toString() != QLatin1String("0")))
            continue;
        // A document listed twice (two rows differing outside its key) meets its items twice.
        if (posicao != posicaoLida_)
            lidos_.clear();
        posicaoLida_ = posicao;
        if (!lidos_.insert(q.value(41).toLongLong()).second)
            continue;
        return;
    }
    termina();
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
