/*
 * Joins several instalments into one boleto and takes such a group apart again. In both ways of
 * grouping, the instalments are copied to AGRFIN under a new group number and withdrawn in MOVFIN
 * with baixa 'E', and one new MOVFIN row carries that number. SalvaGrupo does this for one group
 * row by row, GravaGruposEmitidos for many in blocks, and DesfazGrupo uses the copies to restore
 * the instalments. Each runs in a transaction and throws GrupoAlterado when a row is not in the
 * expected state.
 */
#include "receivables/gruposboleto.h"
#include "core/bib/bib_codigos_novos.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "receivables/atualizacaoblocos.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace nvx::receivables {

namespace {

const QString kAlterado = QStringLiteral("Um dos boletos foi alterado em outra estação. Filtre novamente.");

QString valorGrupo(Currency v)
{
    return QStringLiteral("R$") + formatMoney(v.toDouble(), 2);
}

} // namespace

// Taken from the declared schema, in MOVFIN's order, so one list can serve as both the insert
// columns and the select columns of a copy. `fora` names the columns the caller writes itself or
// wants left out; a column kept here and also named in the caller's SQL would appear twice in the
// insert.
QStringList ColunasComunsAgrFin(nvx::db::Connection& c, const QStringList& fora)
{
    const nvx::db::Schema* s = c.schema();
    const nvx::db::TableDef* movfin = s ? s->findTable(QStringLiteral("MOVFIN")) : nullptr;
    const nvx::db::TableDef* agrfin = s ? s->findTable(QStringLiteral("AGRFIN")) : nullptr;
    if (!movfin || !agrfin)
        throw std::logic_error("MOVFIN e AGRFIN não declarados no esquema da conexão");
    QStringList colunas;
    for (const nvx::db::ColumnDef& col : movfin->columns()) {
        if (agrfin->findColumn(col.name) && !fora.contains(col.name, Qt::CaseInsensitive))
            colunas << col.name;
    }
    return colunas;
}

GrupoAlterado::GrupoAlterado() : std::runtime_error(kAlterado.toStdString()) { }

// Each instalment counts in the total, but gets a line only with an invoice or an order number,
// and the invoice wins when it has both. With an empty compl_, invoice 120 is shown as "NF 120/0"
// and order 35 as plain "PED 35".
ResumoGrupo ResumeGrupo(const std::vector<ParcelaBoleto>& parcelas)
{
    ResumoGrupo r;
    for (const ParcelaBoleto& p : parcelas) {
        r.total += p.valor;
        if (p.nf >= 1) {
            r.nfs += QString::number(p.nf) + QStringLiteral("  ");
            r.linhas += QStringLiteral("NF %1/%2 %3\r")
                            .arg(p.nf)
                            .arg(p.compl_.isEmpty() ? QStringLiteral("0") : p.compl_, valorGrupo(p.valor));
        } else if (p.nped > 0) {
            r.peds += QString::number(p.nped) + QLatin1Char(' ');
            r.linhas += QStringLiteral("PED %1%2 %3\r")
                            .arg(p.nped)
                            .arg(p.compl_.isEmpty() ? QString() : QLatin1Char('/') + p.compl_, valorGrupo(p.valor));
        }
    }
    return r;
}

// One invoice in the group is enough for the orders to be left out. The numbers come before the
// name, so the cut at 70 characters takes the end of the name first.
QString DescricaoGrupo(const ResumoGrupo& resumo, const QString& nomeCliente)
{
    const QString d = resumo.nfs.isEmpty() ? QStringLiteral("Ped ") + resumo.peds + QLatin1Char(' ') + nomeCliente
                                           : QStringLiteral("NF ") + resumo.nfs + QLatin1Char(' ') + nomeCliente;
    return d.left(70);
}

qint64 ProximoGrupoBoleto(nvx::db::Connection& conexao)
{
    return ReservaGruposBoleto(conexao, 1);
}

// Returns the first of `quantos` consecutive numbers; GravaGruposEmitidos counts up from it. The
// function passed along gives the highest group found in either table, and both are needed because
// DesfazGrupo deletes the AGRFIN copies while the withdrawn boleto keeps its number in MOVFIN.
// With no groups yet, both maxima are null and read as 0.
qint64 ReservaGruposBoleto(nvx::db::Connection& conexao, int quantos)
{
    return Bib::ReservaNumerosSerie(
        conexao, QStringLiteral("GRUPOBOL"),
        [](nvx::db::Connection& c) {
            const qint64 agrfin = c.scalar(QStringLiteral("select max(grupo) from agrfin")).toLongLong();
            const qint64 movfin = c.scalar(QStringLiteral("select max(grupo) from movfin")).toLongLong();
            return std::max(agrfin, movfin);
        },
        2, quantos);
}

qint64 SalvaGrupo(nvx::db::Connection& c, const NovoGrupo& g)
{
    // These four are left out because the insert below writes them itself.
    const QStringList copiadas = ColunasComunsAgrFin(c, {QStringLiteral("BAIXA"), QStringLiteral("GRUPO"), QStringLiteral("REM"),
                                                   QStringLiteral("RET")});
    nvx::db::Transaction t(c);
    const qint64 grupo = ProximoGrupoBoleto(c);
    nvx::db::Query linha(&c);
    linha.setSql(QStringLiteral("select nped, nf, tpnf, serie, vendedor, comissao from movfin where nreg=:nreg"));
    QVariant nped, nf, tpnf, serie, vendedor;
    double comissao = 0;
    Currency total;
    for (const ParcelaBoleto& p : g.parcelas) {
        // Withdrawn only as it was listed: still open, without bank number nor group,
        // of the customer and with the value shown. The update takes the row's lock.
        const int n = c.exec(QStringLiteral("update movfin set baixa='E', rem=0, ret=0 where nreg=? and baixa='N'"
                                            " and (nrobanco is null or trim(nrobanco)='') and coalesce(grupo,0)<=0"
                                            " and cliforn=? and vlpgto=?"),
                             {p.nreg, g.cliforn, p.valor.toDouble()});
        if (n != 1)
            throw GrupoAlterado();
        // The copy keeps the instalment as it was while open.
        c.exec(QStringLiteral("insert into agrfin (%1,baixa,grupo,rem,ret) select %1,'N',?,0,0 from movfin where nreg=?")
                   .arg(copiadas.join(QLatin1Char(','))),
               {grupo, p.nreg});
        total += p.valor;
        // Order, invoice, seller and commission all come from one row: the first instalment with
        // an order number. Until one is found each instalment read replaces the one before, so
        // without any order number the last one supplies them.
        if (nped.toLongLong() > 0)
            continue;
        linha.close();
        linha.setParam(QStringLiteral("nreg"), p.nreg);
        linha.open();
        nped = linha[QStringLiteral("NPED")].value();
        nf = linha[QStringLiteral("NF")].value();
        tpnf = linha[QStringLiteral("TPNF")].value();
        serie = linha[QStringLiteral("SERIE")].value();
        vendedor = linha[QStringLiteral("VENDEDOR")].value();
        comissao = linha[QStringLiteral("COMISSAO")].asFloat();
    }
    // Without an invoice number the series and tpnf are stored as null too, so the three stand or
    // fall together.
    const bool comNota = !nf.isNull();
    const QString serieNota = comNota ? serie.toString().trimmed() : QString();
    // The total goes to both vlvencto and vlpgto, and the due date to both dtvencto and dtpgto.
    // The withdrawn instalments do not receive the group number in MOVFIN; only this row does.
    c.exec(QStringLiteral("insert into movfin (tipo, cliforn, filial, nped, dtlcto, fpg, vlvencto, vlpgto, dtvencto,"
                          " dtpgto, baixa, vendedor, comissao, dt_docto, nf, serie, tpnf, dc, ccusto, descricao, rem, ret,"
                          " grupo, caixa, rem_banco)"
                          " values ('C', ?, ?, ?, ?, 'BR', ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, 'C', '00.01', ?, 0, 0, ?, ?, ?)"),
           {g.cliforn, g.filial, nped, g.dtLcto, total.toDouble(), total.toDouble(), g.vencimento, g.vencimento, vendedor,
            comissao, QDateTime(g.dtDocto, QTime(0, 0)), comNota ? nf : QVariant(),
            serieNota.isEmpty() ? QVariant() : QVariant(serieNota), comNota ? tpnf : QVariant(), g.descricao, grupo, g.caixa,
            false});
    t.commit();
    return grupo;
}

// Fills numero and nregBoleto in the caller's entries. numero is set before the database work is
// finished, so both fields mean something only when the function returns without throwing.
void GravaGruposEmitidos(nvx::db::Connection& c, std::vector<GrupoEmitido>& grupos)
{
    // The columns the boleto takes from its first instalment; the others are the
    // boleto's own.
    static const QStringList herdadas{
        QStringLiteral("NPED"),     QStringLiteral("DTLCTO"),    QStringLiteral("FPG"),     QStringLiteral("DC"),
        QStringLiteral("COMPL"),    QStringLiteral("CLIFORN"),   QStringLiteral("BAIXA"),   QStringLiteral("DTBAIXA"),
        QStringLiteral("NF"),       QStringLiteral("SERIE"),     QStringLiteral("GRUPO"),   QStringLiteral("VENDEDOR"),
        QStringLiteral("COBRANCA"), QStringLiteral("DT_DOCTO"),  QStringLiteral("COMISSAO"), QStringLiteral("FILIAL"),
        QStringLiteral("PGCOBRANCA"), QStringLiteral("TIPO"),    QStringLiteral("NSITE"),   QStringLiteral("CCUSTO"),
        QStringLiteral("NOMINAL"),  QStringLiteral("DESDOBRA"),  QStringLiteral("DTVENCTO"), QStringLiteral("DTBANCO"),
        QStringLiteral("VLDESC"),   QStringLiteral("VLACRESC"),  QStringLiteral("NREGEXT"), QStringLiteral("TPNF"),
        QStringLiteral("NFECHA"),   QStringLiteral("CAIXA"),     QStringLiteral("CGR"),     QStringLiteral("NORC"),
        QStringLiteral("AGCHQ"),    QStringLiteral("CONTACHQ"),  QStringLiteral("CNPJCPFCHQ"), QStringLiteral("GNF"),
        QStringLiteral("NPEDOUT")};
    // Leaves before any number is reserved.
    if (grupos.empty())
        return;
    // Each group needs a first instalment, because its boleto row is built from that one's copy.
    for (const GrupoEmitido& g : grupos)
        if (g.parcelas.empty())
            throw GrupoAlterado();
    // REM and RET are copied with their present values here, which is why the insert has to run
    // before the withdrawal sets them to 0.
    const QString copiadas = ColunasComunsAgrFin(c, {QStringLiteral("BAIXA"), QStringLiteral("GRUPO")}).join(QLatin1Char(','));
    nvx::db::Transaction t(c);
    const qint64 primeiro = ReservaGruposBoleto(c, int(grupos.size()));
    // Three parallel lists, one entry per instalment. The blocks are cut by instalment and not by
    // group, so a group may lie across two of them: 450 instalments make blocks of 200, 200 and
    // 50.
    QVariantList nregs, numeros, clientes;
    for (size_t i = 0; i < grupos.size(); ++i) {
        grupos[i].numero = primeiro + qint64(i);
        for (const qint64 nreg : grupos[i].parcelas) {
            nregs << nreg;
            numeros << grupos[i].numero;
            clientes << grupos[i].cliforn;
        }
    }
    // Well under the bound values either engine takes in one statement.
    constexpr qsizetype bloco = 200;
    for (qsizetype inicio = 0; inicio < nregs.size(); inicio += bloco) {
        const QVariantList chaves = nregs.mid(inicio, bloco);
        // The copies keep the instalments as they are while open; the withdrawal takes
        // the rows' locks and fails when another workstation changed one since the search.
        QVariantList valores;
        QString sql = QStringLiteral("insert into agrfin (%1,baixa,grupo) select %1,'N',").arg(copiadas);
        sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, numeros.mid(inicio, bloco), valores, QStringLiteral("integer"));
        sql += QStringLiteral(" from movfin where nreg in (");
        sql += ChavesDoBloco(chaves, valores) + QLatin1Char(')');
        c.exec(sql, valores);
        valores.clear();
        sql = QStringLiteral("update movfin set baixa='E', rem=0, ret=0 where cliforn=");
        sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, clientes.mid(inicio, bloco), valores);
        sql += QStringLiteral(" and nreg in (");
        sql += ChavesDoBloco(chaves, valores) + QStringLiteral(") and baixa='N' and coalesce(grupo,0)=0");
        // The count must match exactly. A row that is closed, already grouped or of another
        // customer lowers it, and so does a key repeated in the block; the throw then comes before
        // the commit, so the copies are not kept either.
        if (c.exec(sql, valores) != chaves.size())
            throw GrupoAlterado();
    }
    // Each group's boleto from its first copy, in group order.
    constexpr qsizetype blocoGrupos = 100;
    const QString colunas = herdadas.join(QStringLiteral(", "));
    for (qsizetype inicio = 0; inicio < qsizetype(grupos.size()); inicio += blocoGrupos) {
        const qsizetype fim = std::min(qsizetype(grupos.size()), inicio + blocoGrupos);
        // One entry per group, all in the same order as chaves, so that each case finds the value
        // of its group.
        QVariantList chaves, valor, ndocto, descricao, vencimento, nrobanco, codigo, conta, primeira;
        for (qsizetype i = inicio; i < fim; ++i) {
            const GrupoEmitido& g = grupos[size_t(i)];
            chaves << g.numero;
            valor << g.valor.toDouble();
            ndocto << g.ndocto;
            descricao << g.descricao.left(70);
            vencimento << g.vencimento;
            nrobanco << g.nrobanco;
            codigo << g.codigo;
            conta << g.conta;
            primeira << g.parcelas.front();
        }
        // Keyed by group number, unlike the cases above, because the rows are selected from AGRFIN
        // by group.
        const auto caso = [&](const QVariantList& porGrupo, QVariantList& valores, const QString& tipo = {}) {
            return CasoPorChave(c, QStringLiteral("grupo"), chaves, porGrupo, valores, tipo);
        };
        QVariantList valores;
        // The inherited columns are read from the copy, so BAIXA arrives as 'N' and GRUPO as the
        // new number. DTVENCTO is the first instalment's, while the boleto's own due date goes to
        // dtpgto.
        QString sql = QStringLiteral("insert into movfin (%1, vlpgto, vlvencto, banco, ndocto, descricao, dtpgto, nrobanco,"
                                     " conta, rem, ret) select %1, ")
                          .arg(colunas);
        // One case per statement: the values are bound in the order of the text.
        const std::pair<const QVariantList*, QString> colunasDoGrupo[] = {
            {&valor, QStringLiteral("numeric")}, {&valor, QStringLiteral("numeric")}, {&codigo, QString()},
            {&ndocto, QString()}, {&descricao, QString()}, {&vencimento, QStringLiteral("date")},
            {&nrobanco, QString()}, {&conta, QString()}};
        for (const auto& [porGrupo, tipo] : colunasDoGrupo) {
            sql += caso(*porGrupo, valores, tipo);
            sql += QStringLiteral(", ");
        }
        sql += QStringLiteral("0, 0 from agrfin where grupo in (");
        sql += ChavesDoBloco(chaves, valores);
        // Keeps one copy per group, that of its first instalment; without this, each copy would
        // produce a boleto.
        sql += QStringLiteral(") and nreg=");
        sql += caso(primeira, valores, QStringLiteral("bigint"));
        sql += QStringLiteral(" order by grupo");
        c.exec(sql, valores);
    }
    nvx::db::Query novos(&c);
    novos.setSql(QStringLiteral("select grupo, nreg from movfin where grupo between :primeiro and :ultimo"));
    novos.setParam(QStringLiteral("primeiro"), primeiro);
    novos.setParam(QStringLiteral("ultimo"), primeiro + qint64(grupos.size()) - 1);
    size_t feitos = 0;
    // The numbers are consecutive, so the distance from the first is the index: with primeiro 41,
    // the row of group 43 belongs to grupos[2].
    for (novos.open(); !novos.eof(); novos.next(), ++feitos)
        grupos[size_t(novos[QStringLiteral("GRUPO")].asLargeInt() - primeiro)].nregBoleto =
            novos[QStringLiteral("NREG")].asLargeInt();
    // A group without its new row, or with more than one, gives another count and stops the
    // commit.
    if (feitos != grupos.size())
        throw GrupoAlterado();
    t.commit();
}

void DesfazGrupo(nvx::db::Connection& c, qint64 grupo, qint64 nregBoleto)
{
    // NREG and GRUPO stay out, so a recreated row does not take over the copy's key or its group
    // number. BAIXA does come from the copy, which was written as 'N'.
    const QStringList recriadas = ColunasComunsAgrFin(c, {QStringLiteral("NREG"), QStringLiteral("GRUPO")});
    nvx::db::Transaction t(c);
    // The group boleto first: it must still be open, and its lock keeps a second
    // workstation from taking the same group apart.
    if (c.exec(QStringLiteral("update movfin set baixa='E', rem=0, ret=0 where nreg=? and grupo=? and baixa='N'"),
               {nregBoleto, grupo})
        != 1)
        throw GrupoAlterado();
    nvx::db::Query salvas(&c);
    salvas.setSql(QStringLiteral("select nreg, nped from agrfin where grupo=:grupo"));
    salvas.setParam(QStringLiteral("grupo"), grupo);
    salvas.open();
    if (salvas.isEmpty())
        throw std::runtime_error("Não foram encontrados os boletos deste grupo.");
    for (salvas.first(); !salvas.eof(); salvas.next()) {
        const qint64 nreg = salvas[QStringLiteral("NREG")].asLargeInt();
        const qint64 nped = salvas[QStringLiteral("NPED")].asLargeInt();
        // The order number is compared as well as the key, so a row that now holds another order
        // is left alone and the instalment is inserted again from its copy. A null nped in MOVFIN
        // counts as 0.
        if (c.exec(QStringLiteral("update movfin set baixa='N', rem=0, ret=0, grupo=0 where nreg=? and coalesce(nped,0)=?"),
                   {nreg, nped})
            == 1)
            continue;
        c.exec(QStringLiteral("insert into movfin (%1) select %1 from agrfin where grupo=? and nreg=?")
                   .arg(recriadas.join(QLatin1Char(','))),
               {grupo, nreg});
    }
    // Comes last because the inserts above read from these copies.
    c.exec(QStringLiteral("delete from agrfin where grupo=?"), {grupo});
    t.commit();
}

} // namespace nvx::receivables
