/*
 * Builds the stock inventory of one branch, or of all branches together, in the product table and
 * the breakdown table of its kind. The whole build runs in one transaction: the old rows are
 * emptied, the cut-off balance is carried in, and the movements after it are read grouped and
 * turned into quantities by the inventory rules. The counting is done in memory, in Estado, and
 * the rows, the breakdown and the dates of the company row are written only after the last pass.
 * Cancelling and failures travel as exceptions up to executa, which rolls back and answers with a
 * message.
 */
#include "stock/inventario/construcaoinventario.h"

#include "core/bib/bib_lookups.h"
#include "platform/base/currency.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "stock/inventario/regrasinventario.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace nvx::stock {

namespace {

using Especie = EspecieInventario;
using Tipo = TipoRelatorioInventario;

// These two kinds share one pair of tables and the same date columns of the company row, so
// building one replaces the other.
bool inventarioAtual(Especie e)
{
    return e == Especie::Geral || e == Especie::Fisico;
}

const QString kSemData = QStringLiteral("Data inválida");
const QString kOutraEstacao = QStringLiteral("Inventário em criação em outra estação.");
const QString kRecriarCorte = QStringLiteral("É necessário recriar o arquivo de posição de corte para adequar ao Bloco K");

// The columns a product row carries from the cut-off into the other tables.
const char* const kColunasProduto = "FILIAL,NBOOK,TITULO,ISBN1,NCM,EDITORA,SDANT,COMPRA,DEVCPR,DEVCSG,VENDA,CONSIG,"
                                    "EXAME,DEVVDA,DEVEXA,TRFE,TRFS,OUTE,OUTS,DISP,DOACAO,PRECO";

// The build was stopped by its cancel flag: everything is rolled back.
struct InventarioInterrompido {};

// A failure with the table and product it happened on; the build is rolled back.
struct FalhaInventario {
    QString mensagem;
};

QString mensagemCriado(Especie e)
{
    switch (e) {
    case Especie::Corte: return QStringLiteral("Arquivo de Posição de Corte criado");
    case Especie::Anual: return QStringLiteral("Arquivo de Inventário Anual criado");
    default: return QStringLiteral("Arquivo de Inventário criado");
    }
}

QString mensagemNaoCriado(Especie e)
{
    switch (e) {
    case Especie::Corte: return QStringLiteral("O arquivo de Posição de Corte não foi criado.");
    case Especie::Anual: return QStringLiteral("O arquivo de Inventário Anual não foi criado.");
    default: return QStringLiteral("O arquivo de Inventário não foi criado.");
    }
}

// Codes are trimmed as they are read because they become keys of the hashes and maps below: a code
// padded in one table and not in another would otherwise split a product in two. A null gives an
// empty text.
QString textoInventario(const QVariant& v)
{
    return v.toString().trimmed();
}

// The columns of a grouped summary row, after the product code: every read of the
// item tables selects them in this order.
const char* const kColunasResumo = "c.op, c.es, c.cliforn, c.bx, c.cgr, c.vendedor, substr(c.obs, 1, 50), m.opant, m.baixa";

// Column 0 is the product, 1 to 9 are the columns of kColunasResumo and 10 and 11 the two sums;
// leResumoItem reads them by these positions. The same list goes into the select and the group by,
// so a column added there shifts the sums as well. The condition may hold ? marks, which the
// caller binds in their order.
QString resumoItens(const char* itens, const QString& condicao)
{
    return QStringLiteral("select m.nbook, %1, sum(m.qtde), sum(m.qtbaixa) from ctr c join %2 m on m.nped = c.nped "
                          "where %3 group by m.nbook, %1")
        .arg(QLatin1String(kColunasResumo), QLatin1String(itens), condicao);
}

// The product code in column 0 is left to the caller, which often skips a row by its code before
// paying for the rest. The note keeps its blanks, unlike the other texts, and a null sum counts as
// 0.
void leResumoItem(const QSqlQuery& q, ResumoItem& item)
{
    item.op = textoInventario(q.value(1));
    item.es = textoInventario(q.value(2));
    item.cliforn = textoInventario(q.value(3));
    item.bx = textoInventario(q.value(4));
    item.cgr = textoInventario(q.value(5));
    item.vendedor = textoInventario(q.value(6));
    item.obs = q.value(7).toString();
    item.opant = textoInventario(q.value(8));
    item.baixa = textoInventario(q.value(9));
    item.qtde = q.value(10).toInt();
    item.qtbaixa = q.value(11).toInt();
}

// The pass of an item table: its label, its table, its kind of holder.
struct PassagemInventario {
    TabelaMovimento tabela;
    const char* itens;
    const char* rotulo;
    const char* tipoDetalhe; // "" for the branch items (no breakdown)
};

// The order here is the order of the passes and matches the numbers in the labels. The kinds "2"
// and "1" are the values stored in the op column of the breakdown tables, where recriaDetalheCorte
// and aplicaContaExame use the same ones.
const PassagemInventario kPassagens[] = {
    {TabelaMovimento::Fornecedor, "movfor", "1/3 Fornecedores - Prod: ", "2"},
    {TabelaMovimento::Cliente, "movcli", "2/3 Clientes - Prod: ", "1"},
    {TabelaMovimento::Filial, "movfil", "3/3 Filial/Outros - Prod: ", ""},
};

// The invoice rule: customer and supplier items count only under an invoiced header,
// except in a cut-off build, which counts them all (the fiscal exports rely on both
// sides). Branch items never need an invoice.
bool exigeNotaFiscal(TabelaMovimento tabela, Especie especie)
{
    return tabela != TabelaMovimento::Filial && especie != Especie::Corte;
}

// Rows written one a statement on the file engine and many a statement on the server,
// where every statement is a round trip. A batch that fails (under a savepoint of its
// own) is run again row by row, so that the message names the product it failed on.
class LoteInventario {
public:
    // `linha`: the statement of one row; `muitas` gives the statement of n rows;
    // `final`: values bound after the rows' own (the branch).
    LoteInventario(db::Connection& c, QString tabela, QString linha, std::function<QString(int)> muitas,
                   QVariantList final = {})
        : c_(c), tabela_(std::move(tabela)), linha_(std::move(linha)), muitas_(std::move(muitas)),
          final_(std::move(final)), servidor_(c.backend() == db::Backend::PostgreSQL)
    {
    }
    void adiciona(const QString& nbook, const QVariantList& valores)
    {
        // The file engine writes the row at once, so a failure shows in this call; on the server
        // it may show only when the batch fills or in conclui.
        if (!servidor_) {
            executa(nbook, valores);
            return;
        }
        pendentes_.emplace_back(nbook, valores);
        if (pendentes_.size() == kLinhasLote)
            descarrega();
    }
    // Must be called after the last row, or on the server the rows of an unfilled batch are never
    // written: of 1200 rows, 1000 go out by themselves and the last 200 wait for this call.
    void conclui()
    {
        if (!pendentes_.empty())
            descarrega();
    }

private:
    static constexpr size_t kLinhasLote = 500;

    void executa(const QString& nbook, const QVariantList& valores)
    {
        try {
            // The row's values come first and the closing ones after them, so the statement must
            // have its branch condition behind every other mark.
            c_.exec(linha_, valores + final_);
        } catch (const db::DbError&) {
            throw FalhaInventario{QStringLiteral("Erro no tabela %1: produto %2").arg(tabela_, nbook)};
        }
    }
    void descarrega()
    {
        const int n = int(pendentes_.size());
        // The text depends only on the number of rows, so full batches share one text and it is
        // made again just for the shorter last batch.
        if (textoN_ != n) {
            texto_ = muitas_(n);
            textoN_ = n;
        }
        QVariantList todos;
        for (const auto& p : pendentes_)
            todos << p.second;
        // The closing values are bound once for the whole batch, not once for each row, since the
        // condition they serve stands once at the end of the statement.
        todos << final_;
        if (!c_.tryExec(texto_, todos)) {
            // The first row that fails throws from executa with its own code. If each row passes
            // alone, the build still stops, and the message names the first product of the batch.
            for (const auto& [nbook, valores] : pendentes_)
                executa(nbook, valores);
            throw FalhaInventario{QStringLiteral("Erro no tabela %1: produto %2").arg(tabela_, pendentes_.front().first)};
        }
        pendentes_.clear();
    }

    db::Connection& c_;
    QString tabela_, linha_;
    std::function<QString(int)> muitas_;
    QVariantList final_;
    bool servidor_;
    std::vector<std::pair<QString, QVariantList>> pendentes_;
    QString texto_;
    int textoN_ = 0;
};

// The statement inserting n rows of `colunas` (`porLinha` of them) into `tabela`.
std::function<QString(int)> insercaoDeLinhas(const QString& tabela, const QString& colunas, int porLinha)
{
    // For 3 columns and 2 rows the values part is (?,?,?),(?,?,?). The values must be bound row
    // after row in the order of the column list, and porLinha must equal the number of columns
    // named there.
    return [=](int n) {
        QStringList marcas;
        for (int i = 0; i < porLinha; ++i)
            marcas << QStringLiteral("?");
        const QString linha = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList linhas;
        for (int i = 0; i < n; ++i)
            linhas << linha;
        return QStringLiteral("insert into %1 (%2) values %3").arg(tabela, colunas, linhas.join(QLatin1Char(',')));
    };
}

} // namespace

ContaExameInventario ContaExameInventario::DaInstalacao()

{
    const InstallSettings& s = installSettings();
    ContaExameInventario c;
    c.cliente = s.value(QStringLiteral("Inventario/ContaExameCliente")).trimmed();
    c.vendedor = s.value(QStringLiteral("Inventario/ContaExameVendedor")).trimmed();
    const QString inicio = s.value(QStringLiteral("Inventario/ContaExameInicio")).trimmed();
    // The start date is accepted as 31/12/2023 or as 2023-12-31; a text in neither form leaves the
    // date invalid.
    c.inicio = QDate::fromString(inicio, QStringLiteral("dd/MM/yyyy"));
    if (!c.inicio.isValid())
        c.inicio = QDate::fromString(inicio, Qt::ISODate);
    return c;
}

// True only when the breakdown has no row at all in the branch while some product row has exam or
// consignment units. One breakdown row is enough for false, even if others are absent. Both counts
// look at a single row at most, so the answer costs little on large tables.
bool DetalheEmFalta(db::Connection& conexao, const QString& tabelaProdutos, const QString& tabelaDetalhe,
                    const QString& filial, bool agrupaFiliais)
{
    const QVariantList params = agrupaFiliais ? QVariantList{} : QVariantList{filial};
    const QString daFilial = agrupaFiliais ? QString() : QStringLiteral(" and filial = ?");
    if (conexao.scalar(QStringLiteral("select count(*) from (select 1 from %1 where 1=1%2 limit 1) x")
                           .arg(tabelaDetalhe, daFilial), params).toInt() > 0)
        return false;
    return conexao.scalar(QStringLiteral("select count(*) from (select 1 from %1 where (coalesce(exame, 0) <> 0 or "
                                         "coalesce(consig, 0) <> 0)%2 limit 1) x")
                              .arg(tabelaProdutos, daFilial), params).toInt() > 0;
}

// The branch's own row sorts first; without one, the first row in branch order serves, which suits
// a database with a single company row. An empty table leaves the defaults, and a null date comes
// out invalid, which the callers test with isValid.
DatasInventario DatasInventario::Le(db::Connection& conexao, const QString& filial)
{
    DatasInventario d;
    QSqlQuery& q = conexao.select(
        QStringLiteral("select dtinventario, tpinventario, dt_inv_anual, dt_est_corte from empresa "
                       "order by case when filial = ? then 0 else 1 end, filial"),
        {filial});
    if (q.next()) {
        d.inventario = q.value(0).toDate();
        // A null type becomes -1 so that it is not taken for the type numbered 0.
        d.tipo = q.value(1).isNull() ? -1 : q.value(1).toInt();
        d.anual = q.value(2).toDate();
        d.corte = q.value(3).toDate();
    }
    q.finish();
    return d;
}

// What the build holds in memory: the product rows of the kind's table, the
// products to examine and the breakdown rows.
struct ConstrucaoInventario::Estado {
    struct Catalogo {
        QString titulo, ncm, editora;
        double preco = 0;
        bool existe = false;
    };
    // A product of the build, either read back from the kind's table or made new from its catalog
    // row. The quantities are running totals: they start at the carried balance, or at 0, and the
    // passes add to them. Only a product marked tocado is written at the end; a carried row
    // without movement stays as it was copied.
    struct Produto {
        bool naTabela = false; // a row already in the table (carried from the cut-off)
        bool tocado = false;
        int disp = 0, consig = 0, exame = 0, outs = 0;
        QString editora;
        Catalogo catalogo;
    };
    struct Detalhe {
        int qtde = 0;
        QString editora;
    };
    // By product code; the list of products examined, in code order.
    QHash<QString, Produto> produtos;
    // The catalog data of the products examined, kept apart from produtos so that a product
    // without movement gets no row of its own.
    QHash<QString, Catalogo> lista;
    QStringList marcados;
    // The place of each product in marcados, counted from 0. It also tells the passes whether a
    // product is examined at all: movements of a code not found here are passed over.
    QHash<QString, int> posicao;
    // (product, kind, holder) → quantity.
    std::map<std::tuple<QString, QString, QString>, Detalhe> detalhe;
    // From the seller's code to the customer code under which the seller's holdings are broken
    // down.
    QHash<QString, QString> clienteVendedor;
    // The products met in the customer pass. The exam-account variant counts again just these, so
    // it can run only after the passes.
    QSet<QString> comItensCliente;
};

ConstrucaoInventario::ConstrucaoInventario(db::Connection& conexao, const ParametrosInventario& parametros)
    : conexao_(conexao), p_(parametros), datas_(DatasInventario::Le(conexao, parametros.filial))
{
    // Only the accounting inventory may choose its kind; the other types are forced to the
    // physical one, whatever the caller set.
    if (p_.tipo != Tipo::Contabil)
        p_.especie = Especie::Fisico;
}

ConstrucaoInventario::~ConstrucaoInventario() = default;

// Compares with the dates read when the object was made, so it answers before executa. True when
// the current inventory already has this date and this type and a new build would replace it.
bool ConstrucaoInventario::precisaConfirmar() const
{
    return datas_.inventario.isValid() && datas_.inventario == p_.data && datas_.tipo == int(p_.tipo);
}

// The general and the physical kind share MOVEST. The breakdown tables below follow the same
// split, except that the annual kind has none and gives an empty name, which the callers test
// before using it.
QString ConstrucaoInventario::TabelaProdutos(EspecieInventario especie)
{
    if (especie == Especie::Anual)
        return QStringLiteral("EST_ANUAL");
    return especie == Especie::Corte ? QStringLiteral("EST_CORTE") : QStringLiteral("MOVEST");
}

QString ConstrucaoInventario::TabelaDetalhe(EspecieInventario especie)
{
    if (especie == Especie::Anual)
        return QString();
    return especie == Especie::Corte ? QStringLiteral("EST_CORTE_CSG") : QStringLiteral("MOVEST_CSG");
}

// With a cut-off of 31/12/2023 the period starts on 01/01/2024, as that day's balance already
// holds its movements. Without a cut-off and with the date 31/12/2023 it starts on 31/12/2022.
// That second start only limits the search for moved products; the passes then read from the
// beginning.
QDate ConstrucaoInventario::inicio() const
{
    return datas_.corte.isValid() ? datas_.corte.addDays(1) : p_.data.addDays(-365);
}

// Runs the steps in a fixed order, each resting on the one before: lock, carry the cut-off, load
// the rows, list the products, count the passes, apply the exam account, write. Expected failures
// come back as a message with criado false; only a database error other than a lock or conflict
// while the transaction is being opened leaves as an exception.
ResultadoInventario ConstrucaoInventario::executa()
{
    ResultadoInventario r;
    if (!p_.data.isValid()) {
        r.mensagem = kSemData;
        return r;
    }
    const Especie especie = p_.especie;
    const bool agrupa = p_.agrupaFiliais;
    // Grouped rows are written under the branch code "00". In that mode daFilial adds no
    // condition, so the emptying below takes the rows of every branch from the table.
    const QString filialLinha = agrupa ? QStringLiteral("00") : p_.filial;
    const QString tabela = TabelaProdutos(especie);
    const QString tabelaDetalhe = TabelaDetalhe(especie);
    const bool pg = conexao_.backend() == db::Backend::PostgreSQL;
    // Throwing rather than returning lets one handler roll back from any depth of the build.
    const auto verificaInterrupcao = [this] {
        if (interromper && interromper())
            throw InventarioInterrompido{};
    };

    // Declared outside both blocks so that it outlives the first one and the handlers of the
    // second can end it before they make their answer.
    std::optional<db::Transaction> transacao;
    try {
        // One build of a branch at a time: the company row held for the whole
        // transaction on the server (the file engine has a single writer). On the
        // server every statement of the build reads the one snapshot of its start.
        transacao.emplace(conexao_);
        // PostgreSQL takes the isolation level only before the first query of a transaction, so
        // this must come ahead of the lock below. Inside a transaction the caller already opened,
        // the level stays as the caller set it.
        if (pg && conexao_.transactionDepth() == 1)
            conexao_.exec(QStringLiteral("set transaction isolation level repeatable read"));
        if (pg)
            conexao_.exec(QStringLiteral("select filial from empresa%1 for update")
                              .arg(agrupa ? QString() : QStringLiteral(" where filial = ?")),
                          agrupa ? QVariantList{} : QVariantList{p_.filial});
    } catch (const db::DbError& e) {
        if (e.kind() == db::DbError::Kind::Locked || e.kind() == db::DbError::Kind::Conflict) {
            r.mensagem = kOutraEstacao;
            return r;
        }
        throw;
    }

    Estado st;
    try {
        // Read again under the lock: another station may have finished a build since the
        // constructor read them, and a cut-off date older than the cut-off rows would count some
        // movements twice.
        datas_ = DatasInventario::Le(conexao_, p_.filial);
        // A cut-off build never starts from the previous cut-off; it counts all movements up to
        // its date.
        const bool temCorte = datas_.corte.isValid() && especie != Especie::Corte;
        const QDate s = inicio();
        const QDateTime desde(s, QTime(0, 0));
        // The end is midnight after the last day and is compared with "less than", so a movement
        // at 18:30 on the inventory date still counts.
        const QDateTime ate(p_.data.addDays(1), QTime(0, 0));

        // The cut-off's breakdown is missing when it holds no row of the branch while
        // the cut-off rows hold exam or consignment quantities.
        const bool faltaDetalheCorte = temCorte
            && DetalheEmFalta(conexao_, QStringLiteral("EST_CORTE"), QStringLiteral("EST_CORTE_CSG"), p_.filial, agrupa);
        // The accounting inventory stops here, before anything is emptied. The other types go on
        // and have the breakdown made again from the movements further down.
        if (faltaDetalheCorte && p_.tipo == Tipo::Contabil) {
            r.mensagem = kRecriarCorte;
            return r;
        }

        // Preparation: the kind's rows of the branch emptied, the cut-off carried.
        {
            QVariantList pr;
            conexao_.exec(QStringLiteral("delete from %1 where 1=1").arg(tabela) + daFilial(QStringLiteral("filial"), pr), pr);
            if (!tabelaDetalhe.isEmpty()) {
                QVariantList pd;
                conexao_.exec(QStringLiteral("delete from %1 where 1=1").arg(tabelaDetalhe)
                                  + daFilial(QStringLiteral("filial"), pd), pd);
            }
        }
        // The same conditions serve the cut-off rows and their breakdown, so both are narrowed to
        // the same products. Each ? is added together with its value, which keeps the two in step.
        const auto filtrosCorte = [&](QVariantList& params) {
            QString f = daFilial(QStringLiteral("filial"), params);
            if (!p_.editora.trimmed().isEmpty()) {
                f += QStringLiteral(" and editora = ?");
                params << p_.editora.trimmed();
            }
            if (!p_.produto.trimmed().isEmpty()) {
                f += QStringLiteral(" and nbook = ?");
                params << p_.produto.trimmed();
            }
            return f;
        };
        if (temCorte) {
            avisa(QStringLiteral("Incluindo Saldo de Corte..."));
            QVariantList pc;
            const QString filtro = filtrosCorte(pc);
            // The cut-off table is the source and never the target here, since temCorte is false
            // for the cut-off kind.
            conexao_.exec(QStringLiteral("insert into %1 (%2) select %2 from est_corte where 1=1")
                              .arg(tabela, QLatin1String(kColunasProduto)) + filtro, pc);
            // The server plans the updates of the carried rows by the table's statistics,
            // which still say it is empty: they are taken again over the rows just copied
            // (a login that may not analyze the table only gets a warning).
            if (pg)
                conexao_.tryExec(QStringLiteral("analyze %1").arg(tabela));
        }

        // The rows of the kind's table, as they stand after the carry-forward.
        {
            // Without a cut-off the table was just emptied, so this reads nothing for the branch
            // and every product begins at 0.
            QVariantList pp;
            QSqlQuery& q = conexao_.select(QStringLiteral("select nbook, disp, consig, exame, outs, editora from %1 "
                                                          "where 1=1").arg(tabela)
                                               + daFilial(QStringLiteral("filial"), pp), pp);
            while (q.next()) {
                Estado::Produto& pr = st.produtos[textoInventario(q.value(0))];
                // Decides later between an update and an insert in gravaProdutos.
                pr.naTabela = true;
                pr.disp = q.value(1).toInt();
                pr.consig = q.value(2).toInt();
                pr.exame = q.value(3).toInt();
                pr.outs = q.value(4).toInt();
                pr.editora = textoInventario(q.value(5));
            }
            q.finish();
        }

        // On the day of the cut-off itself the carried balance is already the annual inventory, as
        // no movement lies between the two. The date is stored and the passes are left out.
        if (especie == Especie::Anual && datas_.corte.isValid() && p_.data == datas_.corte) {
            gravaDatas(QStringLiteral("dt_inv_anual = ?"), {p_.data});
            transacao->commit();
            r.criado = true;
            r.mensagem = mensagemCriado(especie);
            return r;
        }

        // The annual kind has no breakdown table and a cut-off build does not carry one, so only
        // the current inventory loads it. The recreation must come first, because the select below
        // reads the rows it inserts.
        if (inventarioAtual(especie) && temCorte) {
            if (faltaDetalheCorte)
                recriaDetalheCorte(st);
            avisa(QStringLiteral("Incluindo Corte de Consig/Exame..."));
            QVariantList pc;
            const QString filtro = filtrosCorte(pc);
            QSqlQuery& q = conexao_.select(
                QStringLiteral("select nbook, op, cliforn, qtde, editora from est_corte_csg where 1=1") + filtro, pc);
            while (q.next()) {
                Estado::Detalhe& d = st.detalhe[{textoInventario(q.value(0)), textoInventario(q.value(1)),
                                                 textoInventario(q.value(2))}];
                // Added, not assigned: with the branches grouped, one holder may have a row of the
                // same product in several branches, say 3 and 2, which become 5.
                d.qtde += q.value(3).toInt();
                d.editora = textoInventario(q.value(4));
            }
            q.finish();
        }

        leListaProdutos(st, desde, ate);
        leVendedores(st);
        // The product's row, made from its catalog row when the table has none.
        const auto produtoDe = [&st](const QString& nbook) -> Estado::Produto& {
            // A carried row is returned as it stands, with the publisher of the cut-off; only a
            // new one takes the catalog's. The reference is good until the next insert into
            // produtos, so a caller must not keep it past the next product.
            const auto it = st.produtos.find(nbook);
            if (it != st.produtos.end())
                return *it;
            Estado::Produto& novo = st.produtos[nbook];
            novo.catalogo = st.lista.value(nbook);
            novo.editora = novo.catalogo.editora;
            return novo;
        };

        // The three passes, each one grouped read of its item table.
        const bool comDetalhe = p_.tipo == Tipo::Contabil && especie != Especie::Anual;
        for (const PassagemInventario& pass : kPassagens) {
            QVariantList pm{ate};
            QString condicao = QStringLiteral("c.dtped < ?");
            // The lower bound exists only with a cut-off, whose balance stands for everything
            // before it. The values are added to pm in the order of their marks: end, start,
            // branch.
            if (temCorte) {
                condicao += QStringLiteral(" and c.dtped >= ?");
                pm << desde;
            }
            if (exigeNotaFiscal(pass.tabela, especie))
                condicao += QStringLiteral(" and c.nf > 0");
            condicao += daFilial(QStringLiteral("c.filial"), pm);
            // The order by product is what lets the loop below notice a new product by comparing
            // with the last code; unsorted rows would bring repeated look-ups and notices.
            const QString sql = resumoItens(pass.itens, condicao) + QStringLiteral(" order by m.nbook");
            QSqlQuery& q = conexao_.select(sql, pm);
            QString atual;
            Estado::Produto* produto = nullptr;
            ResumoItem item;
            while (q.next()) {
                item.nbook = textoInventario(q.value(0));
                if (item.nbook != atual) {
                    atual = item.nbook;
                    const auto pos = st.posicao.constFind(atual);
                    produto = nullptr;
                    // The pointer stays null for a product that is not examined, so its remaining
                    // rows are skipped by the test below without another look-up.
                    if (pos == st.posicao.cend())
                        continue;
                    // Checked once for each examined product, not for each row, which keeps the
                    // caller's function cheap to serve.
                    verificaInterrupcao();
                    avisa(QLatin1String(pass.rotulo) + atual, *pos + 1, int(st.marcados.size()));
                    // The pointer is fetched again at each new product, and nothing is inserted
                    // into produtos while the rows of one product are read, so it stays valid
                    // between them.
                    produto = &produtoDe(atual);
                    produto->tocado = true;
                    if (pass.tabela == TabelaMovimento::Cliente)
                        st.comItensCliente.insert(atual);
                }
                if (!produto)
                    continue;
                leResumoItem(q, item);
                const EfeitoInventario e = AplicaRegras(RegrasPassagens(), pass.tabela, item, true);
                if (e.ignorado)
                    continue;
                produto->disp += e.disp;
                produto->consig += e.consig;
                produto->exame += e.exame;
                produto->outs += e.outs;
                // The empty kind of the branch items fails the last test, so they change
                // quantities but never name a holder.
                if (comDetalhe && e.detalhe != 0 && *pass.tipoDetalhe) {
                    // Customer items that count as "N" are broken down under the seller's customer
                    // code instead of the customer on the header. A seller not in the table gives
                    // an empty holder. The exam-account variant picks the holder in the same way,
                    // and the two must agree for the breakdown to add up by holder.
                    const QString parte = pass.tabela == TabelaMovimento::Cliente && ContaComo(item, "N")
                        ? st.clienteVendedor.value(item.vendedor)
                        : item.cliforn;
                    Estado::Detalhe& d = st.detalhe[{atual, QLatin1String(pass.tipoDetalhe), parte}];
                    d.qtde += e.detalhe;
                    d.editora = produto->editora;
                }
            }
            q.finish();
        }

        // Comes after the three passes, because it throws away what they counted as held by
        // customers, and before the writing, because it changes both the products and the
        // breakdown.
        if (especie == Especie::Corte && p_.contaExame.ligada())
            aplicaContaExame(st, ate);

        gravaProdutos(st, tabela, filialLinha);
        if (!tabelaDetalhe.isEmpty())
            gravaDetalhe(st, tabelaDetalhe, filialLinha);

        // The dates are written in the same transaction as the rows, so a stored date never points
        // to a build that was rolled back.
        if (inventarioAtual(especie))
            gravaDatas(QStringLiteral("dtinventario = ?, tpinventario = ?"), {p_.data, int(p_.tipo)});
        else if (especie == Especie::Anual)
            gravaDatas(QStringLiteral("dt_inv_anual = ?"), {p_.data});
        else
            gravaDatas(QStringLiteral("dt_est_corte = ?"), {p_.data});
        avisa(QStringLiteral("Processo concluido"), int(st.marcados.size()), int(st.marcados.size()));
        transacao->commit();
    } catch (const InventarioInterrompido&) {
        // Ended without a commit, so the rows emptied and carried so far come back and the lock on
        // the company row is released before the caller shows the message.
        transacao.reset();
        r.mensagem = QStringLiteral("Criação interrompida.\r") + mensagemNaoCriado(especie);
        return r;
    } catch (const FalhaInventario& f) {
        transacao.reset();
        r.mensagem = f.mensagem + QLatin1Char('\r') + mensagemNaoCriado(especie);
        return r;
    } catch (const db::DbError& e) {
        transacao.reset();
        // Unlike at the opening, only a lock is reported as another station's build here; any
        // other database error is shown with its own text.
        if (e.kind() == db::DbError::Kind::Locked) {
            r.mensagem = kOutraEstacao + QLatin1Char('\r') + mensagemNaoCriado(especie);
            return r;
        }
        r.mensagem = e.message() + QLatin1Char('\r') + mensagemNaoCriado(especie);
        return r;
    }
    r.criado = true;
    r.mensagem = mensagemCriado(especie);
    // Lists the new rows whose product has no catalog row, which therefore have neither
    // description nor price. Carried rows are left out, since they bring theirs from the cut-off.
    for (auto it = st.produtos.cbegin(); it != st.produtos.cend(); ++it)
        if (it->tocado && !it->naTabela && !it->catalogo.existe)
            r.semCadastro << it.key();
    r.semCadastro.sort();
    return r;
}

// The dates go to the company row of the branch; a database with one company row
// for every branch keeps them there.
void ConstrucaoInventario::gravaDatas(const QString& colunas, QVariantList valores)
{
    // The assignments in the text come with their own marks, whose values precede the branch in
    // the list. Zero changed rows means the branch has no company row, and the date then goes to
    // all rows there are.
    const QString sql = QStringLiteral("update empresa set ") + colunas;
    if (conexao_.exec(sql + QStringLiteral(" where filial = ?"), valores + QVariantList{p_.filial}) == 0)
        conexao_.exec(sql, valores);
}

void ConstrucaoInventario::avisa(const QString& etapa, int posicao, int maximo)
{
    // Reporting is optional: without a function set, the notices cost nothing more than their
    // text.
    if (aoProgredir)
        aoProgredir({etapa, posicao, maximo});
}

// The branch condition of a table's rows (none when the branches are grouped).
QString ConstrucaoInventario::daFilial(const QString& coluna, QVariantList& params) const
{
    if (p_.agrupaFiliais)
        return QString();
    // The value goes to the end of the list, so this must be called at the moment its text is
    // placed, after the values of all earlier marks.
    params << p_.filial;
    return QStringLiteral(" and %1 = ?").arg(coluna);
}

namespace {

// The description of a new row: by title or by author as the report is sorted, the
// year and the edition, at most 60 characters.
QString tituloInventario(const QString& ordem, const QString& titulo, const QString& autor, const QString& ano,
                         const QString& edicao)
{
    // Any order other than "Titulo" puts the author first. A book "Atlas" by "Autor" of 2010 in
    // edition 3 gives "Atlas - Autor 2010 3 Ed" or "Autor - Atlas 2010 3 Ed". The cut comes last,
    // so a long title loses the edition and the year first.
    QString t = ordem == QLatin1String("Titulo") ? titulo + QStringLiteral(" - ") + autor
                                                 : autor + QStringLiteral(" - ") + titulo;
    if (!ano.isEmpty() && ano != QLatin1String("0"))
        t += QLatin1Char(' ') + ano;
    if (!edicao.isEmpty())
        t += QLatin1Char(' ') + edicao + QStringLiteral(" Ed");
    return t.left(60);
}

// The unit value: the cost when there is one, else 60 % of the list price, in reais,
// cut (not rounded) to whole cents.
double precoInventario(double custo, double lista, const QString& moeda)
{
    // With no cost and a list price of 59.99, the base is 35.994 and, if the conversion leaves it
    // as it is, the result is 35.99. A zero or negative cost counts as none.
    const double base = custo > 0 ? custo : 0.6 * lista;
    const qint64 raw = Currency::fromDouble(Bib::ConverteMoeda(moeda, base)).raw();
    const qint64 centavo = Currency::Scale / 100;
    // The whole division drops the part below a cent while the amount is still an integer; cutting
    // the double directly could lose a cent to its binary error.
    return double(raw / centavo) / 100;
}

} // namespace

// Fills the list of products to examine and their catalog data. It starts from the stock rows, so
// a product without one in the branch is not listed even if it moved. The select joins the catalog
// loosely, which lets the other types list stock without a catalog row as long as no publisher or
// product type is asked for.
void ConstrucaoInventario::leListaProdutos(Estado& st, const QDateTime& desde, const QDateTime& ate)
{
    const bool contabil = p_.tipo == Tipo::Contabil;
    // The branch mark stands in the inner select, ahead of the product, publisher and type marks,
    // so its value is added first.
    QVariantList pl;
    QString sql = QStringLiteral("select x.nbook, x.disp, l.nbook, l.title, l.author, l.ano, l.edition, l.publisher, "
                                 "l.prcusto, l.list, l.moeda, t.classfisc from (select nbook, sum(disp) as disp from "
                                 "estoque where 1=1")
        + daFilial(QStringLiteral("filial"), pl)
        + QStringLiteral(" group by nbook) x left join livros l on l.nbook = x.nbook "
                         "left join tipo_produto t on t.codigo = l.tpprod where 1=1");
    // The accounting inventory lists every product of the catalog; the others may
    // narrow it by publisher and product type.
    if (contabil)
        sql += QStringLiteral(" and l.nbook is not null");
    if (!p_.produto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and x.nbook = ?");
        pl << p_.produto.trimmed();
    }
    if (!contabil && !p_.editora.trimmed().isEmpty()) {
        sql += QStringLiteral(" and l.publisher = ?");
        pl << p_.editora.trimmed();
    }
    if (!contabil && !p_.tipoProduto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and l.tpprod = ?");
        pl << p_.tipoProduto.trimmed();
    }
    sql += QStringLiteral(" order by x.nbook");

    // The products moved in [S, D]: customer and supplier items of invoiced headers,
    // branch items of any.
    QSet<QString> movidos;
    // A cut-off build examines every listed product, so it does not need the moved ones and skips
    // this read.
    if (p_.especie != Especie::Corte) {
        QVariantList pm;
        QStringList partes;
        // Each part of the union has its own marks: start, end and, unless grouped, branch. The
        // two dates are put into the list before daFilial adds the branch, so the values follow
        // the marks through all three parts.
        for (const char* t : {"movcli", "movfor", "movfil"}) {
            partes << QStringLiteral("select m.nbook from %1 m join ctr c on c.nped = m.nped where c.dtped >= ? and "
                                     "c.dtped < ?%2")
                          .arg(QLatin1String(t), qstrcmp(t, "movfil") ? QStringLiteral(" and c.nf > 0") : QString())
                    + daFilial(QStringLiteral("c.filial"), (pm << desde << ate));
        }
        QSqlQuery& q = conexao_.select(partes.join(QStringLiteral(" union ")), pm);
        while (q.next())
            movidos.insert(textoInventario(q.value(0)));
        q.finish();
    }

    QSqlQuery& q = conexao_.select(sql, pl);
    while (q.next()) {
        const QString nbook = textoInventario(q.value(0));
        avisa(QStringLiteral("Analisando produto ") + nbook);
        // Outside a cut-off build a product needs stock above zero or a movement in the period.
        // One with a stock of 0 or -2 and no movement is left out, and so is one that only has
        // uninvoiced customer or supplier items.
        if (!(p_.especie == Especie::Corte || q.value(1).toInt() > 0 || movidos.contains(nbook)))
            continue;
        Estado::Catalogo c;
        // The left join gives a null catalog code when the product has no record; its texts then
        // stay empty and its price 0, and executa reports it at the end.
        c.existe = !q.value(2).isNull();
        if (c.existe) {
            c.titulo = tituloInventario(p_.ordem, textoInventario(q.value(3)), textoInventario(q.value(4)),
                                        textoInventario(q.value(5)), textoInventario(q.value(6)));
            c.editora = textoInventario(q.value(7));
            c.preco = precoInventario(q.value(8).toDouble(), q.value(9).toDouble(), textoInventario(q.value(10)));
            c.ncm = textoInventario(q.value(11)).left(8);
        }
        // The size before the append is the place the product is about to take: the first gets 0,
        // and the notices show it as 1.
        st.posicao.insert(nbook, int(st.marcados.size()));
        st.marcados << nbook;
        st.lista.insert(nbook, c);
    }
    q.finish();
}

void ConstrucaoInventario::leVendedores(Estado& st)
{
    QSqlQuery& q = conexao_.select(QStringLiteral("select codigo, cod_cliente from vendedor"));
    while (q.next())
        st.clienteVendedor.insert(textoInventario(q.value(0)), textoInventario(q.value(1)));
    q.finish();
}

// Makes the breakdown of the cut-off again from the movements up to the cut-off day and stores it
// in EST_CORTE_CSG, from where executa then loads it. As the rows are part of the build's
// transaction, they last only if the build is committed; the next build finds them and does not
// come here.
void ConstrucaoInventario::recriaDetalheCorte(Estado& st)
{
    avisa(QStringLiteral("Criando Arq Ex/Consignação..."));
    const QString filialLinha = p_.agrupaFiliais ? QStringLiteral("00") : p_.filial;
    // The period ends with the cut-off day included and has no beginning, because the holdings at
    // the cut-off may come from movements of any age.
    const QDateTime ate(datas_.corte.addDays(1), QTime(0, 0));
    std::map<std::tuple<QString, QString, QString>, int> recriado;
    for (const auto& [tabela, itens, tipo] :
         {std::tuple{TabelaMovimento::Cliente, "movcli", "1"}, std::tuple{TabelaMovimento::Fornecedor, "movfor", "2"}}) {
        // No invoice is asked for here, in keeping with the cut-off build, whose quantities these
        // rows must explain.
        QVariantList pm{ate};
        const QString condicao = QStringLiteral("c.dtped < ?") + daFilial(QStringLiteral("c.filial"), pm);
        QSqlQuery& q = conexao_.select(resumoItens(itens, condicao), pm);
        ResumoItem item;
        while (q.next()) {
            item.nbook = textoInventario(q.value(0));
            const auto it = st.produtos.constFind(item.nbook);
            // Only products carried from the cut-off are broken down: customer items need exam
            // units above zero and supplier items consignment units above zero. As the rows come
            // from the filtered carry-forward, a product left out by the filters gets no breakdown
            // either.
            if (it == st.produtos.cend() || !it->naTabela
                || (tabela == TabelaMovimento::Cliente ? it->exame : it->consig) <= 0)
                continue;
            leResumoItem(q, item);
            const EfeitoInventario e = AplicaRegras(RegrasRecriacaoCorte(), tabela, item, false);
            // Several summary rows may share product, kind and holder, since they are also split
            // by operation and note, so they are summed before one row is written. An entry of 5
            // and a return of 5 end at 0 and are dropped below.
            if (!e.ignorado && e.detalhe != 0)
                recriado[{item.nbook, QLatin1String(tipo), item.cliforn}] += e.detalhe;
        }
        q.finish();
    }
    for (const auto& [chave, qtde] : recriado) {
        if (qtde == 0)
            continue;
        const QString& nbook = std::get<0>(chave);
        try {
            conexao_.exec(QStringLiteral("insert into est_corte_csg (filial, nbook, op, cliforn, qtde, editora) "
                                         "values (?, ?, ?, ?, ?, ?)"),
                          {filialLinha, nbook, std::get<1>(chave), std::get<2>(chave), qtde,
                           st.produtos.value(nbook).editora});
        } catch (const db::DbError&) {
            throw FalhaInventario{QStringLiteral("Erro no tabela EST_CORTE_CSG: produto ") + nbook};
        }
    }
}

// Replaces the exam quantities of the customer pass with a count from the start date of the
// account, then adds what the exam account itself still holds. Both parts touch only the products
// met in the customer pass, so every product used here already exists in produtos.
void ConstrucaoInventario::aplicaContaExame(Estado& st, const QDateTime& ate)
{
    const ContaExameInventario& conta = p_.contaExame;
    // What the customers held is counted again from the variant's start: the exam
    // holders' rows of those products are made anew.
    for (const QString& nbook : std::as_const(st.comItensCliente)) {
        // Both the total and its holders are cleared together; clearing one alone would count the
        // old units twice in the other. The supplier holders, kind "2", are kept.
        st.produtos[nbook].exame = 0;
        // Erasing from the map makes the current iterator invalid, so the loop goes on from the
        // one erase returns.
        for (auto it = st.detalhe.begin(); it != st.detalhe.end();)
            it = std::get<0>(it->first) == nbook && std::get<1>(it->first) == QLatin1String("1") ? st.detalhe.erase(it)
                                                                                                   : std::next(it);
    }
    {
        // The account's own customer and seller are left out, because their books are added by the
        // second read below. The null codes are turned into empty ones, as a comparison with null
        // would drop those rows.
        QSqlQuery& q = conexao_.select(
            resumoItens("movcli", QStringLiteral("c.dtped >= ? and c.dtped < ? and coalesce(c.cliforn, '') <> ? and "
                                                 "coalesce(c.vendedor, '') <> ?")),
            {QDateTime(conta.inicio, QTime(0, 0)), ate, conta.cliente, conta.vendedor});
        ResumoItem item;
        while (q.next()) {
            item.nbook = textoInventario(q.value(0));
            if (!st.comItensCliente.contains(item.nbook))
                continue;
            leResumoItem(q, item);
            const EfeitoInventario e = AplicaRegras(RegrasContaExame(), TabelaMovimento::Cliente, item, false);
            // The available, consignment and deposit effects are not applied here: the passes have
            // already counted them, and only the exam side was cleared.
            if (e.exame == 0 && e.detalhe == 0)
                continue;
            Estado::Produto& pr = st.produtos[item.nbook];
            pr.exame += e.exame;
            const QString parte = ContaComo(item, "N") ? st.clienteVendedor.value(item.vendedor) : item.cliforn;
            Estado::Detalhe& d = st.detalhe[{item.nbook, QStringLiteral("1"), parte}];
            d.qtde += e.detalhe;
            d.editora = pr.editora;
        }
        q.finish();
    }
    // The books the exam account still holds, open and not written off.
    QSqlQuery& q = conexao_.select(
        QStringLiteral("select m.nbook, sum(coalesce(m.qtde, 0) - coalesce(m.qtbaixa, 0)) from ctr c join movcli m "
                       "on m.nped = c.nped where c.cliforn = ? and c.op = '1' and coalesce(trim(c.bx), '') = '' "
                       "and coalesce(trim(m.baixa), '') = '' and c.dtped < ? group by m.nbook"),
        {conta.cliente, ate});
    while (q.next()) {
        const QString nbook = textoInventario(q.value(0));
        const int qtde = q.value(1).toInt();
        // A product with nothing left, or with more written off than lent, adds nothing.
        if (qtde <= 0 || !st.comItensCliente.contains(nbook))
            continue;
        Estado::Produto& pr = st.produtos[nbook];
        pr.exame += qtde;
        Estado::Detalhe& d = st.detalhe[{nbook, QStringLiteral("1"), conta.cliente}];
        // Added to whatever the first read may have put under the same holder, so the breakdown
        // grows by the same amount as the product's exam total.
        d.qtde += qtde;
        d.editora = pr.editora;
    }
    q.finish();
}

// Writes the touched products, updating the carried rows and inserting the others, then removes
// the empty ones. The two kinds of row wait in separate batches, since each batch repeats a single
// statement.
void ConstrucaoInventario::gravaProdutos(Estado& st, const QString& tabela, const QString& filialLinha)
{
    QStringList codigos;
    for (auto it = st.produtos.cbegin(); it != st.produtos.cend(); ++it)
        if (it->tocado)
            codigos << it.key();
    // The hash has no order of its own; sorted codes give steady progress notices and write the
    // rows in the order they are later read.
    codigos.sort();
    // The rows carried from the cut-off take the counted quantities; the others are new.
    QVariantList filial;
    // The column carries the table's name because the server's statement joins the table with a
    // list of values. Its value is handed to the batch as the closing one, bound after those of
    // the rows.
    const QString daFilialAlterada = daFilial(QStringLiteral("%1.filial").arg(tabela), filial);
    LoteInventario altera(conexao_, tabela,
                          QStringLiteral("update %1 set disp = ?, consig = ?, exame = ?, outs = ?, sdant = ? where nbook = ?")
                                  .arg(tabela)
                              + daFilialAlterada,
                          [tabela, daFilialAlterada](int n) -> QString {
                              // The server would take bare marks in a list of values as text and
                              // refuse to put them into number columns, hence the casts. The
                              // product code is cast to citext so that the comparison ignores
                              // case. The order of the six is that of the single-row update, as
                              // one list of values serves both.
                              QStringList linhas;
                              for (int i = 0; i < n; ++i)
                                  linhas << QStringLiteral("(cast(? as integer), cast(? as integer), cast(? as integer), "
                                                           "cast(? as integer), cast(? as integer), cast(? as citext))");
                              return QStringLiteral("update %1 set disp = v.disp, consig = v.consig, exame = v.exame, "
                                                    "outs = v.outs, sdant = v.sdant from (values %2) v(disp, consig, exame, "
                                                    "outs, sdant, nbook) where %1.nbook = v.nbook")
                                         .arg(tabela, linhas.join(QLatin1Char(',')))
                                  + daFilialAlterada;
                          },
                          filial);
    const QString colunas = QStringLiteral("filial, nbook, titulo, ncm, editora, sdant, consig, exame, outs, disp, preco");
    LoteInventario inclui(conexao_, tabela,
                          QStringLiteral("insert into %1 (%2) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(tabela, colunas),
                          insercaoDeLinhas(tabela, colunas, 11));
    int feitos = 0;
    for (const QString& nbook : std::as_const(codigos)) {
        const Estado::Produto& pr = st.produtos[nbook];
        // With 10 available, 2 in deposit, 3 on exam and 4 held on consignment the balance is 11:
        // units out on exam still belong to the house, those on consignment belong to the
        // supplier.
        const int sdant = pr.disp + pr.outs + pr.exame - pr.consig;
        // The update leaves description, price and the movement columns as the cut-off had them;
        // only a new row takes them from the catalog.
        if (pr.naTabela)
            altera.adiciona(nbook, {pr.disp, pr.consig, pr.exame, pr.outs, sdant, nbook});
        else
            inclui.adiciona(nbook, {filialLinha, nbook, pr.catalogo.titulo, pr.catalogo.ncm, pr.editora, sdant, pr.consig,
                                    pr.exame, pr.outs, pr.disp, pr.catalogo.preco});
        // With 1200 products this tells the progress at 500 and 1000, and these are also the last
        // points where the build can be stopped.
        if (++feitos % 500 == 0) {
            avisa(QStringLiteral("Gravando - Prod: ") + nbook, feitos, int(codigos.size()));
            if (interromper && interromper())
                throw InventarioInterrompido{};
        }
    }
    // Both batches must be out before the delete below, or the rows still waiting would be
    // inserted after it and the empty ones among them would stay.
    altera.conclui();
    inclui.conclui();
    // A row holding nothing anywhere, deposit included, is left out.
    QVariantList pd;
    // This also removes carried rows that no movement touched. The tests are on zero, not on
    // positive values, so a row with a negative quantity is kept.
    conexao_.exec(QStringLiteral("delete from %1 where coalesce(disp, 0) = 0 and coalesce(exame, 0) = 0 and "
                                 "coalesce(consig, 0) = 0 and coalesce(outs, 0) = 0")
                          .arg(tabela)
                      + daFilial(QStringLiteral("filial"), pd),
                  pd);
    // The outputs read the table right after the build, a branch's rows in code order.
    // With the statistics of before the build the server reckons a few rows, reads
    // them all and sorts them on disk before giving the first; taken again over the
    // rows written, it walks the index in order and gives each row as it reads it
    // (a login that may not analyze the table only gets a warning).
    if (conexao_.backend() == db::Backend::PostgreSQL)
        conexao_.tryExec(QStringLiteral("analyze %1").arg(tabela));
}

// Writes one row for each product, kind and holder with units left. Holders whose movements cancel
// out or fall below zero are dropped, so the rows of a product may add up to more than its total
// when some holder is negative.
void ConstrucaoInventario::gravaDetalhe(Estado& st, const QString& tabela, const QString& filialLinha)
{
    // The exam-account variant makes the exam holders of its products anew in every branch.
    if (p_.especie == Especie::Corte && p_.contaExame.ligada())
        for (const QString& nbook : std::as_const(st.comItensCliente))
            conexao_.exec(QStringLiteral("delete from est_corte_csg where nbook = ? and op = '1'"), {nbook});
    const QString colunas = QStringLiteral("filial, nbook, op, cliforn, qtde, editora");
    LoteInventario inclui(conexao_, tabela,
                          QStringLiteral("insert into %1 (%2) values (?, ?, ?, ?, ?, ?)").arg(tabela, colunas),
                          insercaoDeLinhas(tabela, colunas, 6));
    // The map keeps its keys sorted, so the rows go out by product, then kind, then holder, and
    // each key is written once.
    for (const auto& [chave, d] : st.detalhe)
        if (d.qtde > 0)
            inclui.adiciona(std::get<0>(chave), {filialLinha, std::get<0>(chave), std::get<1>(chave), std::get<2>(chave),
                                                 d.qtde, d.editora});
    inclui.conclui();
}

} // namespace nvx::stock
