#include "receivables/gruposboleto.h"
#include "core/bib/bib_codigos_novos.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace nvx::receivables {

namespace {

const QString kAlterado = QStringLiteral("Um dos boletos foi alterado em outra estação. Filtre novamente.");

// The columns that MOVFIN and AGRFIN both have, in MOVFIN's order, without those
// named in `fora`.
QStringList colunasComuns(nvx::db::Connection& c, const QStringList& fora)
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

QString valorGrupo(Currency v)
{
    return QStringLiteral("R$") + formatMoney(v.toDouble(), 2);
}

} // namespace

GrupoAlterado::GrupoAlterado() : std::runtime_error(kAlterado.toStdString()) { }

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

QString DescricaoGrupo(const ResumoGrupo& resumo, const QString& nomeCliente)
{
    const QString d = resumo.nfs.isEmpty() ? QStringLiteral("Ped ") + resumo.peds + QLatin1Char(' ') + nomeCliente
                                           : QStringLiteral("NF ") + resumo.nfs + QLatin1Char(' ') + nomeCliente;
    return d.left(70);
}

qint64 ProximoGrupoBoleto(nvx::db::Connection& conexao)
{
    return Bib::ProximoNumeroSerie(
        conexao, QStringLiteral("GRUPOBOL"),
        [](nvx::db::Connection& c) {
            const qint64 agrfin = c.scalar(QStringLiteral("select max(grupo) from agrfin")).toLongLong();
            const qint64 movfin = c.scalar(QStringLiteral("select max(grupo) from movfin")).toLongLong();
            return std::max(agrfin, movfin);
        },
        2);
}

qint64 SalvaGrupo(nvx::db::Connection& c, const NovoGrupo& g)
{
    const QStringList copiadas = colunasComuns(c, {QStringLiteral("BAIXA"), QStringLiteral("GRUPO"), QStringLiteral("REM"),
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
    const bool comNota = !nf.isNull();
    const QString serieNota = comNota ? serie.toString().trimmed() : QString();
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

qint64 GravaGrupoEmitido(nvx::db::Connection& c, const GrupoEmitido& g, qint64* numero)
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
    if (g.parcelas.empty())
        throw GrupoAlterado();
    const QStringList copiadas = colunasComuns(c, {QStringLiteral("BAIXA"), QStringLiteral("GRUPO")});
    nvx::db::Transaction t(c);
    const qint64 grupo = ProximoGrupoBoleto(c);
    for (const qint64 nreg : g.parcelas) {
        // The copy keeps the instalment as it is while open; the withdrawal takes the
        // row's lock and fails when another workstation changed it since the search.
        c.exec(QStringLiteral("insert into agrfin (%1,baixa,grupo) select %1,'N',? from movfin where nreg=?")
                   .arg(copiadas.join(QLatin1Char(','))),
               {grupo, nreg});
        if (c.exec(QStringLiteral("update movfin set baixa='E', rem=0, ret=0 where nreg=? and baixa='N'"
                                  " and coalesce(grupo,0)=0 and cliforn=?"),
                   {nreg, g.cliforn})
            != 1)
            throw GrupoAlterado();
    }
    c.exec(QStringLiteral("insert into movfin (%1, vlpgto, vlvencto, banco, ndocto, descricao, dtpgto, nrobanco, conta, rem, ret)"
                          " select %1, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0 from agrfin where grupo=? and nreg=?")
               .arg(herdadas.join(QStringLiteral(", "))),
           {g.valor.toDouble(), g.valor.toDouble(), g.codigo, g.ndocto, g.descricao.left(70), g.vencimento, g.nrobanco,
            g.conta, grupo, g.parcelas.front()});
    const qint64 novo = c.lastInsertId(QStringLiteral("MOVFIN"), QStringLiteral("NREG")).toLongLong();
    t.commit();
    if (numero)
        *numero = grupo;
    return novo;
}

void DesfazGrupo(nvx::db::Connection& c, qint64 grupo, qint64 nregBoleto)
{
    const QStringList recriadas = colunasComuns(c, {QStringLiteral("NREG"), QStringLiteral("GRUPO")});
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
        if (c.exec(QStringLiteral("update movfin set baixa='N', rem=0, ret=0, grupo=0 where nreg=? and coalesce(nped,0)=?"),
                   {nreg, nped})
            == 1)
            continue;
        c.exec(QStringLiteral("insert into movfin (%1) select %1 from agrfin where grupo=? and nreg=?")
                   .arg(recriadas.join(QLatin1Char(','))),
               {grupo, nreg});
    }
    c.exec(QStringLiteral("delete from agrfin where grupo=?"), {grupo});
    t.commit();
}

} // namespace nvx::receivables
