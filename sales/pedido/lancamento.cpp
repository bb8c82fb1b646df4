/*
 * Writes one operation to the database from the shared buffers, as a fixed sequence of steps in
 * one transaction, and turns a failed step into a value that names it. PostaOperacao settles the
 * number and calls GravaOperacao, which shows the message for a failure LancaOperacao returns.
 * LancaOperacao builds a new Lancamento for each attempt and puts changed buffer columns back
 * through Retrato when one throws. Steps pass results on through members: the header leaves the
 * final OBS and the commission type, the items fill the pending stock, and the write-offs flag
 * what must be closed. Unless numeroInicial is above 0, contexto().vNPED must hold the number
 * beforehand.
 */
#include "sales/pedido/lancamento.h"
#include "core/bib/bib_textos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_produtos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/baixas.h"
#include "sales/pedido/copiaimpostos.h"
#include "sales/pedido/creditos.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/estoquelancamento.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace nvx::sales {

namespace {

using core::DM;
using Valores = std::vector<std::pair<QString, QVariant>>;

// Serves both as the OBS text and as the mark by which itens() skips the stock movement, so both
// uses must keep the same string.
const QString kRetornoSimbolico = QStringLiteral("Retorno Simbólico de Evento");

QString cab(const char* c)
{
    return DM->AuxCtr[QString::fromLatin1(c)].asString().trimmed();
}

// Unlike cab(), keeps the field's own type and a null as null, which is what the header insert
// binds.
QVariant cabValor(const char* c)
{
    return DM->AuxCtr[QString::fromLatin1(c)].value();
}

QString item(const char* c)
{
    return DM->AuxPed[QString::fromLatin1(c)].asString().trimmed();
}

// A table name goes into the SQL text and cannot be a bound parameter, so just these three pass.
// Case is ignored: "MovCli" gives "movcli"; an empty name throws.
QString tabelaMovValida(const QString& t)
{
    const QString m = t.toLower();
    if (m == QLatin1String("movcli") || m == QLatin1String("movfor") || m == QLatin1String("movfil"))
        return m;
    throw std::invalid_argument("Tabela de movimento inválida");
}

// The insert of the columns of `v` into `tabela`.
QString textoInsercao(const QString& tabela, const Valores& v)
{
    QStringList nomes, marcas;
    for (const auto& [nome, valor] : v) {
        nomes << nome;
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
}

// Walks the pairs in the same order as textoInsercao, so that value n meets placeholder n.
QVariantList valoresDe(const Valores& v)
{
    QVariantList params;
    params.reserve(qsizetype(v.size()));
    for (const auto& par : v)
        params << par.second;
    return params;
}

void insere(db::Connection& c, const QString& tabela, const Valores& v)
{
    c.exec(textoInsercao(tabela, v), valoresDe(v));
}

// True for either direction; callers add vES to tell them apart, "E" for an import and "S" for an
// export.
bool ehExportacaoOuImportacao()
{
    return cab("UF") == QLatin1String("EX");
}

// A step that failed: its name goes with the cause to the user.
struct ErroEtapa : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One attempt at posting. It gathers state as the steps run (number, pending stock, flags,
// columns), so an instance serves a single executa() and a second attempt needs a new one.
class Lancamento {
public:
    explicit Lancamento(const ArgumentosLancamento& a) : a_(a), c_(DM->connection()), mov_(tabelaMovValida(a.tabelaMov))
    {
    }

    void executa();
    // Set before a step begins, and read by LancaOperacao after an exception to name where the
    // posting stopped.
    QString etapa;

private:
    void numeroEscolhido();
    void cabecalho();
    void itens();
    void importacao();
    void exportacao();
    void diferencas();
    void baixas();
    LancamentoFinanceiro lancamentoFinanceiro(bool soCaixa) const;
    void financeiro();
    void comissao();
    void credito();
    void insereMovimento();
    void colunasMovimento();

    // A reference, not a copy: the arguments must outlive this object.
    const ArgumentosLancamento& a_;
    db::Connection& c_;
    QString mov_;
    int nped_ = 0;
    // The seller's TPCOMISSAO, read by cabecalho(). It stays 0 for operations that do not look the
    // seller up or when the seller has no row, and comissao() then writes nothing.
    int tpComissao_ = 0;
    AtendimentosBaixa atendidos_;
    // Stock movements accumulated in memory by the items and offered to the write-offs; executa()
    // applies them near the end.
    EstoqueLancamento estoque_;
    // The OBS actually written to the header, after the overrides in cabecalho(); itens() decides
    // from it whether stock moves.
    QString obsFinal_;
    // The movement rows' columns, where each takes its value from, and their insert:
    // every item has the same columns.
    struct ColunaMovimento {
        // Fixo binds `fixo` and has no field; the others read `campo` at the current row. Texto
        // trims, Inteiro converts to a whole number, and Valor passes the value as it is, null
        // included.
        enum Tipo { Fixo, Texto, Inteiro, Valor };
        QString nome;
        Tipo tipo;
        const db::Field* campo;
        QVariant fixo;
    };
    std::vector<ColunaMovimento> colunas_;
    QString sqlMovimento_;
};

void Lancamento::executa()
{
    const core::ContextoOperacao& ctx = core::contexto();
    nped_ = ctx.vNPED;
    // Opened before the number is chosen, so that a chosen number, the counter's move and the rows
    // stand or fall together. An exception from a step leaves before the commit.
    db::Transaction t(c_);
    if (a_.numeroInicial > 0) {
        etapa = QStringLiteral("NÚMERO DO PEDIDO");
        numeroEscolhido();
    }
    etapa = QStringLiteral("CABEÇALHO DO PEDIDO");
    cabecalho();
    etapa = QStringLiteral("ÍTENS DO PEDIDO");
    itens();
    importacao();
    etapa = QStringLiteral("DADOS DA NOTA DE EXPORTAÇÃO");
    exportacao();
    etapa = QStringLiteral("DIFERENÇA NO PEDIDO");
    diferencas();
    // The reset would also clear the stock pointer, so the pointer is set after it.
    atendidos_ = {};
    atendidos_.estoque = &estoque_;
    etapa = QStringLiteral("PEDIDO COM OPERAÇÃO ANTERIOR");
    baixas();
    etapa = QStringLiteral("ORÇAMENTO DO PEDIDO");
    // The flags are raised while baixas() runs, so the closing of quotes and reservations has to
    // follow it.
    if (atendidos_.orcamento)
        FechaOrcamentos();
    etapa = QStringLiteral("RESERVA DO PEDIDO");
    if (atendidos_.reserva)
        FechaReservas();
    etapa = QStringLiteral("FINANCEIRO DO PEDIDO");
    financeiro();
    etapa = QStringLiteral("COMISSÃO DO VENDEDOR DO PEDIDO");
    comissao();
    etapa = QStringLiteral("CRÉDITO CLIENTE/FORNECEDOR");
    credito();
    // The stock last, so that its rows are held only while the posting ends.
    etapa = QStringLiteral("ÍTENS DO PEDIDO");
    estoque_.aplica(c_, core::principal().vFilial);
    if (a_.seguimento) {
        etapa = a_.etapaSeguimento;
        a_.seguimento();
    }
    // No step is running any more: a failure of the commit itself is not put down to the last one.
    etapa.clear();
    t.commit();
}

// Replaces the number taken from the context with a free one. With the counter at 500, a start at
// a free 700 gives 700 and moves the counter to 700; a start at a free 300 gives 300 and leaves it
// at 500.
void Lancamento::numeroEscolhido()
{
    // Held until the posting commits: no other workstation takes the number meanwhile.
    const qint64 ultimo = Bib::TravaSerie(c_, QStringLiteral("CTR"));
    // Searches on the main connection, the one this transaction is on, and after the lock is
    // taken; searching first would let another posting take the same gap.
    nped_ = AchaPedVazio(a_.numeroInicial);
    // Updated just when the number is above it: moving the counter back would hand out numbers
    // already used.
    if (nped_ > ultimo)
        c_.exec(QStringLiteral("update proxcod set ultimo=? where serie=?"), {nped_, QStringLiteral("CTR")});
    core::contexto().vNPED = nped_;
}

// Builds the CTR row as a list of name and value pairs, adding columns as the operation calls for
// them, and inserts it once. A column left out of the list is left to the table's default. It also
// sets tpComissao_ and obsFinal_, so it must run before itens() and comissao().
void Lancamento::cabecalho()
{
    const core::ContextoOperacao& ctx = core::contexto();
    const core::Principal& p = core::principal();
    const QString& op = a_.op;
    const QString cliforn = cab("CLIFORN");
    const QDateTime ag = core::agoraServidor();
    // "CL" is stored as C and "FF" as F; any other party type becomes X.
    const QString tipo = ctx.vTipoCF == QLatin1String("CL") ? QStringLiteral("C")
        : ctx.vTipoCF == QLatin1String("FF")                ? QStringLiteral("F")
                                                            : QStringLiteral("X");
    // In order of precedence: the fixed "NFP" for that purchase, the institution set for the
    // session, then the one in the header.
    QString instituicao = ctx.Op == QLatin1String("NFP Compra") ? QStringLiteral("NFP")
        : !p.vInstituicao.isEmpty()                              ? p.vInstituicao
                                                                 : cab("INSTITUICAO");
    Valores v{{QStringLiteral("NPED"), nped_},
              {QStringLiteral("OP"), ctx.Op == QLatin1String("Compra Csg") ? QStringLiteral("M") : op},
              {QStringLiteral("CLIFORN"), cliforn},
              {QStringLiteral("TIPO"), tipo},
              {QStringLiteral("ES"), ctx.vES},
              {QStringLiteral("USUARIO"), p.vUsuario},
              {QStringLiteral("DTPED"), QDateTime(ag.date(), QTime(0, 0))},
              {QStringLiteral("DT_DOCTO"), QDateTime(ag.date(), QTime(0, 0))},
              {QStringLiteral("HORA"), ag.time().toString(QStringLiteral("hh:mm"))},
              {QStringLiteral("FILIAL"), p.vFilial},
              {QStringLiteral("ENTREGA"), cabValor("ENTREGA")},
              {QStringLiteral("INSTITUICAO"), instituicao},
              {QStringLiteral("ALUNO"), cabValor("ALUNO")},
              {QStringLiteral("ATUALIZAR"), QStringLiteral("S")},
              {QStringLiteral("VLPED"), cabValor("TOTALNF")},
              {QStringLiteral("OBSNF"), cabValor("OBSNF")},
              {QStringLiteral("VLFRETE"), cabValor("VLFRETE")},
              {QStringLiteral("VLSEG"), cabValor("VLSEG")},
              {QStringLiteral("VLACESS"), cabValor("VLACESS")},
              {QStringLiteral("CGR"), cabValor("CGR")}};
    // These columns have the same name in the buffer and in the table, and go across unchanged.
    for (const char* col : {"TRANSP", "FRETECTA", "QTCOMPL", "ESPECIE", "PESO", "PLIQ", "RASTREAMENTO", "NPEDCLI"})
        v.emplace_back(QString::fromLatin1(col), cabValor(col));
    if (DM->AuxCtr[QStringLiteral("NSITE")].asInteger() > 0)
        v.emplace_back(QStringLiteral("NSITE"), cabValor("NSITE"));
    const QString vendedor = cab("VENDEDOR");
    if (!DM->AuxCtr[QStringLiteral("VENDEDOR")].isNull())
        v.emplace_back(QStringLiteral("VENDEDOR"), vendedor);

    // For these codes the payment form comes from the header and the commission from the seller. A
    // seller without a row leaves COMISSAO out of the insert.
    if (Bib::UmDe(op, {"2", "I", "L", "4", "J", "N"})) {
        db::Query vend(&c_);
        vend.setSql(QStringLiteral("select comissao, tpcomissao from vendedor where codigo=:codigo"));
        vend.setParam(QStringLiteral("codigo"), vendedor);
        vend.open();
        if (!vend.isEmpty()) {
            v.emplace_back(QStringLiteral("COMISSAO"), vend[QStringLiteral("COMISSAO")].value());
            tpComissao_ = vend[QStringLiteral("TPCOMISSAO")].asInteger();
        }
        v.emplace_back(QStringLiteral("FPG"), cabValor("FPG"));
        v.emplace_back(QStringLiteral("PARC"), cabValor("PARC"));
        v.emplace_back(QStringLiteral("CAIXA"), ctx.Op == QLatin1String("Venda Cgr") ? QStringLiteral("9") : p.vNCaixa);
    } else if ((op == QLatin1String("6") && ctx.Op != QLatin1String("Vale/Compra")) || op == QLatin1String("M")) {
        // Here the payment form is the TYPE of the current AxPgto row and PARC is the number of
        // rows: three payment rows give 3. With no rows both columns are left out.
        if (DM->AxPgto.active() && !DM->AxPgto.isEmpty()) {
            v.emplace_back(QStringLiteral("FPG"), DM->AxPgto[QStringLiteral("TIPO")].value());
            v.emplace_back(QStringLiteral("PARC"), DM->AxPgto.recordCount());
        }
    }
    const QString tpnf = cab("TPNF");
    const bool cupom = tpnf == QLatin1String("CE");
    // A note of type NE or NC that is to be numbered later does not carry its number yet: TPNF
    // "NE", NF 120 and numeroNFDepois set give false, and NF, TPNF, SERIE and CPFCNPJ all stay out
    // of the row.
    const bool comNumero = DM->AuxCtr[QStringLiteral("NF")].asInteger() >= 1
        && !(Bib::UmDe(tpnf, {"NE", "NC"}) && a_.numeroNFDepois);
    // A "CE" document writes the four columns even when its number is below 1, with NF converted
    // to an integer.
    if (cupom || comNumero)
        for (const char* col : {"NF", "TPNF", "SERIE", "CPFCNPJ"})
            v.emplace_back(QString::fromLatin1(col), col == QLatin1String("NF") && cupom
                                                         ? QVariant(DM->AuxCtr[QStringLiteral("NF")].asInteger())
                                                         : cabValor(col));
    QVariant obs = cabValor("OBS");
    // Left invalid unless a case below sets them; an invalid one keeps its column out of the
    // insert.
    QVariant obs1, obs2;
    if (cupom)
        obs2 = QString::number(p.NrHDLocal);
    // Runs after the "CE" case on purpose of order: for these operations obs2 takes the start of
    // natOp in place of the machine number. OBS receives the full text, OBS1 and OBS2 at most 50
    // characters.
    if (Bib::UmDe(op, {"B", "C"}) || cliforn == QLatin1String("DP")) {
        obs = a_.natOp;
        obs2 = a_.natOp.left(50);
        obs1 = a_.cfop.left(50);
    } else if (op == QLatin1String("6") && ctx.Op == QLatin1String("Compra Simb")) {
        obs = QStringLiteral("Compra Simbólica");
    }
    // Tested last, so it overrides whatever OBS was chosen above; the base table is read for this
    // operation alone.
    if (ctx.Op == QLatin1String("Retorno Cgr")
        && c_.scalar(QStringLiteral("select retsimbcgr from base")).toBool())
        obs = kRetornoSimbolico;
    obsFinal_ = obs.toString();
    v.emplace_back(QStringLiteral("OBS"), obs);
    if (obs1.isValid())
        v.emplace_back(QStringLiteral("OBS1"), obs1);
    if (obs2.isValid())
        v.emplace_back(QStringLiteral("OBS2"), obs2);
    insere(c_, QStringLiteral("ctr"), v);
}

// Fixes the column list and the statement for the whole posting. The tax columns depend on the
// header and the context, not on the item, which is why one list serves every row.
void Lancamento::colunasMovimento()
{
    const core::Principal& p = core::principal();
    db::DataSet& ped = DM->AuxPed;
    // `origem` names the buffer field when it differs from the table's column, as VLVENDA, which
    // is read from VALOR. The stored pointer is to the field, so each insert sees the row the
    // buffer is then on.
    const auto campo = [&](const char* nome, ColunaMovimento::Tipo tipo, const char* origem = nullptr) {
        const QString n = QString::fromLatin1(nome);
        colunas_.push_back({n, tipo, &ped.fieldByName(origem ? QString::fromLatin1(origem) : n), {}});
    };
    const auto fixo = [&](const char* nome, const QVariant& v) {
        colunas_.push_back({QString::fromLatin1(nome), ColunaMovimento::Fixo, nullptr, v});
    };
    using T = ColunaMovimento::Tipo;
    fixo("NPED", nped_);
    campo("NBOOK", T::Texto);
    campo("DI", T::Texto);
    campo("TPPROD", T::Texto);
    for (const char* c : {"PRCUSTO", "NREGANT", "OPANT", "NF_ANT"})
        campo(c, T::Valor);
    campo("QTDE", T::Inteiro);
    fixo("QTBAIXA", 0);
    campo("PRLISTA", T::Valor);
    campo("PRUNIT", T::Valor);
    campo("VLVENDA", T::Valor, "VALOR");
    campo("DESCONTO", T::Valor);
    campo("SHORTN", T::Texto);
    fixo("FILIAL", p.vFilial);
    for (const char* c : {"VFRETE", "VSEG", "VOUTRO"})
        campo(c, T::Valor);
    // Taxes go with the item when the note has a number, when the operation is an import, or when
    // the document is a "CE".
    const bool comImpostos = DM->AuxCtr[QStringLiteral("NF")].asInteger() >= 1
        || (ehExportacaoOuImportacao() && core::contexto().vES == QLatin1String("E"))
        || cab("TPNF") == QLatin1String("CE");
    if (comImpostos)
        for (const QString& col : ColunasImpostosItem())
            colunas_.push_back({col, T::Valor, &ped.fieldByName(col), {}});
    QStringList nomes;
    for (const ColunaMovimento& c : colunas_)
        nomes << c.nome;
    // Names and placeholders come from the same list, so their counts agree: three columns give
    // "?,?,?".
    sqlMovimento_ = QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(mov_, nomes.join(QLatin1Char(',')),
                             QStringList(nomes.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

// The movement row of the current item: its columns and statement are those of the
// operation's first item, the buffer's fields looked up once.
void Lancamento::insereMovimento()
{
    // Built on the first item, when nped_ already has its final value; NPED is a fixed column and
    // would otherwise keep an earlier number.
    if (colunas_.empty())
        colunasMovimento();
    QVariantList v;
    v.reserve(qsizetype(colunas_.size()));
    for (const ColunaMovimento& c : colunas_) {
        switch (c.tipo) {
        case ColunaMovimento::Fixo: v << c.fixo; break;
        case ColunaMovimento::Texto: v << c.campo->asString().trimmed(); break;
        case ColunaMovimento::Inteiro: v << c.campo->asInteger(); break;
        case ColunaMovimento::Valor: v << c.campo->value(); break;
        }
    }
    c_.exec(sqlMovimento_, v);
}

// Takes each item through its movement row, stock, cost, difference and import link, in that
// order. The helpers work on the buffer's current row, so they must not move it.
void Lancamento::itens()
{
    const core::ContextoOperacao& ctx = core::contexto();
    const QString filial = core::principal().vFilial;
    db::DataSet& ped = DM->AuxPed;
    // A purchase reads the stock and product rows before it writes them: they are
    // held from the start, in product order.
    const QString opNome = ctx.Op;
    if (opNome.startsWith(QLatin1String("Compra")) || opNome.startsWith(QLatin1String("Consig"))
        || opNome == QLatin1String("Vale/Compra") || Bib::UmDe(a_.op, {"5", "6", "E"})) {
        // Collected in a pass of its own, because the locks must be requested for all the products
        // together before the first row is written.
        QStringList produtos;
        for (ped.first(); !ped.eof(); ped.next())
            produtos << item("NBOOK");
        TravaEstoqueProdutos(produtos, filial);
    }
    // A symbolic return writes its movement rows but leaves the stock as it is.
    const bool moveEstoque = obsFinal_ != kRetornoSimbolico;
    const QString cliforn = cab("CLIFORN");
    const bool importacao = ctx.vES == QLatin1String("E") && ehExportacaoOuImportacao() && DM->DI.active();
    for (ped.first(); !ped.eof(); ped.next()) {
        const QString nbook = item("NBOOK");
        etapa = QStringLiteral("ITEM DO PEDIDO - ") + nbook;
        insereMovimento();
        if (moveEstoque)
            estoque_.movimenta(nbook, a_.op, item("DI"), ped[QStringLiteral("QTDE")].asInteger(),
                               MovimentoEstoque(a_.op, item("OPANT"), ctx.vES, ctx.vTipoCF, cliforn));
        // Must follow movimenta(): the pending quantity handed over has to include this item,
        // since the cost is weighed against the stock held before it.
        AtualizaCustoCompra(a_.cambio, estoque_.pendente(nbook));
        GravaDiferencaPedido();
        // The link needs the number the database gave the movement row inserted above.
        if (importacao)
            VinculaDIMovimento(c_.lastInsertId(mov_, QStringLiteral("NREG")).toLongLong());
        if (a_.op == QLatin1String("E"))
            c_.exec(QStringLiteral("update livros set cadlocal='S' where nbook=?"), {nbook});
    }
}

// Rows of a cached dataset written to their table, with the columns the table has.
// On the server engine consecutive rows with the same columns set go in one
// multi-row insert, in their order, so that their numbers are given as one insert a
// row would give them; the file engine, without round trips to save, runs one
// prepared insert a row.
void gravaCache(db::Connection& c, db::Query& q, const QString& tabela)
{
    // Compared with the field names in upper case, so that buffer fields without a column in the
    // table are dropped from the insert.
    const QStringList colunas = c.columnNames(tabela);
    // A table that cannot be read must fail the posting, not drop the rows.
    if (colunas.isEmpty() && !q.isEmpty())
        throw db::DbError(db::DbError::Kind::Other, QStringLiteral("Tabela %1 não encontrada.").arg(tabela));
    // The buffer's fields the table has, looked up once.
    std::vector<const db::Field*> campos;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (colunas.contains(q.field(i).name().toUpper()))
            campos.push_back(&q.field(i));
    // On PostgreSQL 250 rows with the same columns go as inserts of 100, 100 and 50.
    const int lote = c.dialect().isPostgres() ? 100 : 1;
    QStringList nomes;
    QVariantList valores;
    int linhas = 0;
    // Sends the rows gathered so far and empties the batch. With none gathered it does nothing,
    // which covers the first row and an empty dataset.
    const auto grava = [&] {
        if (linhas == 0)
            return;
        const QString marcas = QLatin1Char('(') + QStringList(nomes.size(), QStringLiteral("?")).join(QLatin1Char(','))
            + QLatin1Char(')');
        c.exec(QStringLiteral("insert into %1 (%2) values %3")
                   .arg(tabela, nomes.join(QLatin1Char(',')), QStringList(linhas, marcas).join(QLatin1Char(','))),
               valores);
        valores.clear();
        linhas = 0;
    };
    QStringList linha;
    for (q.first(); !q.eof(); q.next()) {
        // Null fields are left out of the row's columns instead of being inserted as null, so two
        // rows of one dataset can have different column lists.
        linha.clear();
        for (const db::Field* f : campos)
            if (!f->isNull())
                linha << f->name();
        // A row with nothing but nulls has no insert to make and is skipped.
        if (linha.isEmpty())
            continue;
        // A batch has one column list, so a different list closes it, as does a full one. The
        // pending rows must be sent before `nomes` changes, because the statement is built from
        // it.
        if (linha != nomes || linhas == lote) {
            grava();
            nomes = linha;
        }
        for (const db::Field* f : campos)
            if (!f->isNull())
                valores << f->value();
        ++linhas;
    }
    grava();
}

// Runs after itens(), which links the cached declarations to their movement rows; written earlier,
// they would go without that link.
void Lancamento::importacao()
{
    if (core::contexto().vES == QLatin1String("E") && ehExportacaoOuImportacao() && DM->DI.active())
        gravaCache(c_, DM->DI, QStringLiteral("di"));
}

// Writes the shipping state and place for an exit abroad, when the party is not "000001" and the
// branch has nfe set. The texts are cut to 2 and 60 characters.
void Lancamento::exportacao()
{
    if (core::contexto().vES != QLatin1String("S") || cab("CLIFORN") == QLatin1String("000001")
        || !ehExportacaoOuImportacao())
        return;
    if (!c_.scalar(QStringLiteral("select nfe from empresa where filial=?"), {core::principal().vFilial}).toBool())
        return;
    c_.exec(QStringLiteral("insert into nfexp (nped, ufembarq, locembarq) values (?,?,?)"),
            {nped_, a_.ufEmbarque.left(2), a_.localEmbarque.left(60)});
}

void Lancamento::diferencas()
{
    db::Query& d = DM->DifPed;
    if (!d.active())
        return;
    // The cached rows get the operation's number here, just before they are written.
    for (d.first(); !d.eof(); d.next()) {
        d.edit();
        d[QStringLiteral("NPED")] = nped_;
        d.post();
    }
    gravaCache(c_, d, QStringLiteral("difped"));
    d.close();
}

// Writes off the earlier operation of the items, one by one from the buffer's current row. Codes
// I, Q and T and the party "DP" have none to write off.
void Lancamento::baixas()
{
    if (Bib::UmDe(a_.op, {"I", "Q", "T"}) || cab("CLIFORN") == QLatin1String("DP"))
        return;
    // For these codes an item is passed on even with OPANT blank; for the others a blank OPANT
    // skips it.
    const bool todos = Bib::UmDe(a_.op, {"5", "6", "M", "A"});
    db::DataSet& ped = DM->AuxPed;
    for (ped.first(); !ped.eof(); ped.next())
        if (todos || !item("OPANT").isEmpty())
            BaixaOperacaoAnterior(a_.op, mov_, atendidos_);
}

// What the cash and receivables units are told of this operation.
LancamentoFinanceiro Lancamento::lancamentoFinanceiro(bool soCaixa) const
{
    const core::ContextoOperacao& ctx = core::contexto();
    LancamentoFinanceiro l;
    l.nped = nped_;
    // With soCaixa the site order and the CGR are left blank, so that the entry is described as
    // plain cash.
    l.nsite = soCaixa ? 0 : DM->AuxCtr[QStringLiteral("NSITE")].asInteger();
    l.cliforn = cab("CLIFORN");
    l.valor = Currency::fromDouble(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat());
    // The first letter of the party type: "CL" gives C and "FF" gives F.
    l.tipoCF = ctx.vTipoCF.left(1);
    l.cgr = soCaixa ? QString() : cab("CGR");
    l.op = a_.op;
    l.fpg = cab("FPG");
    // An empty string stands for a note without a number, rather than "0".
    l.nf = DM->AuxCtr[QStringLiteral("NF")].asInteger() > 0 ? cab("NF") : QString();
    l.serie = cab("SERIE");
    l.tpnf = cab("TPNF");
    l.baixa = QStringLiteral("N");
    l.data = core::agoraServidor();
    l.numeroNFDepois = a_.numeroNFDepois;
    l.vendedor = cab("VENDEDOR");
    return l;
}

void Lancamento::financeiro()
{
    const QString& op = a_.op;
    const QString opNome = core::contexto().Op;
    // Already settled by the down payment: no receivables are written, and the cash entry is made
    // just when the order has no site number. The return keeps the payment checks below from
    // applying.
    if (a_.quitadoNoSinal) {
        if (DM->AuxCtr[QStringLiteral("NSITE")].asInteger() <= 0)
            GravaCaixa(lancamentoFinanceiro(true));
        return;
    }
    // Code 6 counts as moving money except under "Vale/Compra" and "Compra Simb".
    const bool movimentaDinheiro = Bib::UmDe(op, {"2", "I", "L", "N", "M"})
        || (op == QLatin1String("6") && opNome != QLatin1String("Vale/Compra") && opNome != QLatin1String("Compra Simb"));
    if (!movimentaDinheiro || cab("FPG") == QLatin1String("DO"))
        return;
    // An operation that moves money must have payment rows. Throwing here undoes the whole
    // posting, header and items included, and the user is told the financial step.
    if (!DM->AxPgto.active() || DM->AxPgto.isEmpty())
        throw ErroEtapa("Erro");
    GravaFinanceiro(lancamentoFinanceiro(false));
}

// Per-item commission is for sellers of type 1, as read by cabecalho(), which looks the seller up
// for this same list of codes; the two lists must stay equal.
void Lancamento::comissao()
{
    if (Bib::UmDe(a_.op, {"2", "I", "L", "4", "J", "N"}) && tpComissao_ == 1)
        GravaComissaoItens(cab("CLIFORN"));
}

// Codes 4 and 8 give the party a credit for the order's total; a note number of 0 or less is
// passed as an empty string.
void Lancamento::credito()
{
    if (Bib::UmDe(a_.op, {"4", "8"}))
        GravaCredito(nped_, cab("CLIFORN"), DM->AuxCtr[QStringLiteral("NF")].asInteger() > 0 ? cab("NF") : QString(),
                     QString(), Currency::fromDouble(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat()));
}

// 40P01 is PostgreSQL's code for a detected deadlock. A plain lock-wait timeout is also of kind
// Locked but matches neither text, so it is reported at once and not tried again.
bool ehDeadlock(const db::DbError& e)
{
    return e.kind() == db::DbError::Kind::Locked
        && (e.detail().contains(QLatin1String("40P01")) || e.detail().contains(QLatin1String("deadlock"), Qt::CaseInsensitive));
}

// The columns of a buffer that a posting changes as they were before it, put back
// when it fails: the item costs (purchase cost update) and the import declarations'
// links to their movement rows.
class Retrato {
public:
    // Keeps the values in one flat list, row after row: with two columns, the second row's values
    // are at positions 2 and 3. A closed dataset leaves the list empty. The reading moves the
    // dataset's cursor.
    Retrato(db::DataSet& ds, QStringList colunas) : ds_(ds), colunas_(std::move(colunas))
    {
        if (!ds_.active())
            return;
        for (ds_.first(); !ds_.eof(); ds_.next())
            for (const QString& c : colunas_)
                valores_.push_back(ds_[c].value());
    }
    // Puts values back by position, not by key, so the rows must still be in the order and number
    // they had when the copy was taken. It can run again after a second failed attempt, as the
    // copy is kept.
    void restaura()
    {
        if (!ds_.active() || valores_.empty())
            return;
        size_t i = 0;
        for (ds_.first(); !ds_.eof() && i < valores_.size(); ds_.next()) {
            ds_.edit();
            for (const QString& c : colunas_)
                ds_[c] = valores_[i++];
            ds_.post();
        }
    }

private:
    db::DataSet& ds_;
    QStringList colunas_;
    std::vector<QVariant> valores_;
};

} // namespace

// Zeroed first and again on an exception, so that a number from an earlier operation cannot remain
// as if it were new. The exception stops here: callers test for 0.
int CriaCtr(const QString&)
{
    core::ContextoOperacao& ctx = core::contexto();
    ctx.vNPED = 0;
    try {
        ctx.vNPED = int(Bib::ProximoRegistro(DM->connection(), QStringLiteral("CTR"), QStringLiteral("NPED")));
    } catch (const std::exception&) {
        ctx.vNPED = 0;
    }
    return ctx.vNPED;
}

// Makes up to two attempts and gives back the last failure, or nothing on success. Exceptions
// become values here, so that the buffer clean-up at the end runs for both outcomes.
std::optional<FalhaLancamento> LancaOperacao(const ArgumentosLancamento& a)
{
    db::DataSet& ped = DM->AuxPed;
    // Both copies are taken before the first attempt, so that each retry starts from the buffers
    // as the user left them.
    Retrato custos(ped, {QStringLiteral("PRCUSTO")});
    Retrato declaracoes(DM->DI, {QStringLiteral("NREG"), QStringLiteral("NPED")});
    ped.disableControls();
    std::optional<FalhaLancamento> falha;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        // A new object for each attempt: pending stock and flags of the undone one must not be
        // counted twice.
        Lancamento l(a);
        // Clears the first attempt's deadlock, which would otherwise be returned after a
        // successful second one.
        falha.reset();
        try {
            l.executa();
            break;
        } catch (const db::DbError& e) {
            // The kind Locked sets emUso, which adds the note about another workstation to the
            // message.
            falha = FalhaLancamento{l.etapa, e.message(), e.kind() == db::DbError::Kind::Locked};
            custos.restaura();
            declaracoes.restaura();
            // A deadlock falls through to the next turn of the loop; after the second attempt the
            // loop ends and this failure stands.
            if (!ehDeadlock(e))
                break;
        } catch (const RecusaLancamento& e) {
            // This handler must come before the one for std::exception, its base, or a refusal
            // would be shown as an ordinary failure.
            falha = FalhaLancamento{l.etapa, QString::fromUtf8(e.what()), false, true};
            custos.restaura();
            declaracoes.restaura();
            break;
        } catch (const std::exception& e) {
            falha = FalhaLancamento{l.etapa, QString::fromUtf8(e.what())};
            custos.restaura();
            declaracoes.restaura();
            break;
        }
    }
    // A posting that stopped before diferencas() can leave this cache open, and its rows must not
    // reach the next operation.
    if (DM->DifPed.active())
        DM->DifPed.close();
    // The buffer goes back to the screen filtered and on its first row, whatever row the steps
    // left it on.
    ped.setFiltered(true);
    ped.first();
    ped.enableControls();
    return falha;
}

// A refusal shows its own text alone. For other failures the text names the step, and the
// technical cause stays in `causa` for the caller.
QString MensagemFalhaLancamento(const FalhaLancamento& f)
{
    if (f.recusa)
        return f.causa;
    return QStringLiteral("Não foi possível gravar o pedido na operação: ") + f.etapa
        + (f.emUso ? QStringLiteral(" (registro em uso por outra estação)") : QString())
        + QStringLiteral("\n\nVerifique as informações utilizadas e tente novamente.\nSe necessário, entre em contato"
                         " com o suporte técnico da Norvane.");
}

bool GravaOperacao(const ArgumentosLancamento& a)
{
    std::optional<FalhaLancamento> falha;
    {
        // The inner block ends this object's life before the error message opens.
        core::Ampulheta ampulheta;
        falha = LancaOperacao(a);
    }
    if (!falha)
        return true;
    ui::ui().message(QStringLiteral("Atenção"), MensagemFalhaLancamento(*falha), ui::Icon::Error);
    return false;
}

bool GravaOperacao(const QString& op, const QString& cfop, const QString& natOp, const QString& tabelaMov,
                   const QString& ufEmbarque, const QString& localEmbarque, bool quitadoNoSinal, bool numeroNFDepois,
                   double cambio)
{
    // Filled by position, so the order here must follow the fields of ArgumentosLancamento. The
    // remaining fields keep their defaults: no follow-up and no chosen number.
    return GravaOperacao(
        ArgumentosLancamento{op, cfop, natOp, tabelaMov, ufEmbarque, localEmbarque, quitadoNoSinal, numeroNFDepois, cambio});
}

// With 100, 101 and 103 taken, a start at 100 moves to 101, then 102, meets 103 and returns 102.
// If `nped` itself is free it is returned unchanged.
int AchaPedVazio(int nped)
{
    // The taken numbers read a window at a time along the index, up to the first gap.
    constexpr int Janela = 500;
    db::Connection& c = DM->connection();
    int livre = nped;
    for (;;) {
        const int fim = livre + Janela;
        QSqlQuery& q = c.select(QStringLiteral("select distinct nped from ctr where nped >= ? and nped < ? order by nped"),
                                {livre, fim});
        bool achou = false;
        while (!achou && q.next()) {
            // The numbers come sorted and distinct, so the first one that differs from `livre` is
            // above it and proves the gap.
            if (q.value(0).toInt() == livre)
                ++livre;
            else
                achou = true;
        }
        q.finish();
        // Reaching `fim` means the whole window was taken, as when 100 to 599 all exist, and the
        // search goes on from 600. Stopping below it means the rows ran out and `livre` is free.
        if (achou || livre < fim)
            return livre;
    }
}

// Two ways to a number: a chosen one is found inside the posting's transaction, while the
// counter's is taken beforehand and stays in contexto().vNPED even if the posting then fails.
bool PostaOperacao(const ArgumentosLancamento& a)
{
    if (a.numeroInicial > 0) {
        core::contexto().vNPED = 0;
        const bool gravou = GravaOperacao(a);
        // The chosen number was undone with the transaction, so the context must not go on showing
        // it.
        if (!gravou)
            core::contexto().vNPED = 0;
        return gravou;
    }
    if (CriaCtr(a.op) == 0) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Erro ao gerar número do pedido!"), ui::Icon::Error);
        return false;
    }
    return GravaOperacao(a);
}

} // namespace nvx::sales
