#include "core/sistema/versao.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/chavelogsite.h"
#include "core/sistema/loginconsulta.h"
#include "core/sistema/municipiospaises.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/dberror.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/sqlparams.h"
#include "platform/ui/ui.h"
#include <QCursor>
#include <QGuiApplication>

namespace nvx::core {

namespace {

const QString CaptionMigracao = QStringLiteral("Migração para versão 4.02");

// Runs one statement; a failure only skips it. Answers the rows it changed, -1 on failure.
int tenta(const QString& sql, const QVariantList& params = {})
{
    try {
        db::Connection& c = DM->connection();
        if (!c.inTransaction())
            return c.exec(sql, params);
        QString err;
        return c.tryExec(sql, params, &err) ? 1 : -1;
    } catch (const db::DbError&) {
        return -1;
    }
}

void abreCtrver()
{
    DM->CTRVER.close();
    DM->CTRVER.setSql(QStringLiteral("SELECT * FROM CTRVER WHERE CODIGO = :codigo"));
    DM->CTRVER.setParam(QStringLiteral("codigo"), principal().vSfw.toUpper());
    DM->CTRVER.open();
}

} // namespace

bool ChecaVersao()
{
    Ampulheta ampulheta;
    try {
        if (!DM->connection().tableExists(QStringLiteral("CTRVER")))
            throw db::DbError(db::DbError::Kind::Other, QStringLiteral("no CTRVER"));
        abreCtrver();
    } catch (const db::DbError&) {
        ui::error(QStringLiteral("Versão anterior a 3.07. É necessário rodar o(s) executáve(l)(is) de todas as versões "
                                 "posteriores a versão da base."),
                  QStringLiteral("Atenção!"));
        return false;
    }
    const QString versao = DM->CTRVER[QStringLiteral("VERSAO")].asString();
    if (versao < VersaoMinimaBanco) {
        ui::error(QStringLiteral("É necessário rodar o build 4.01.63\rantes de atualizar para esta versão!"), CaptionMigracao);
        return false;
    }
    if (versao <= VersaoPrograma)
        return Migracao402();
    return true;
}

void GravaVersao(const QString& versao)
{
    db::Query& v = DM->CTRVER;
    if (!v.active() || v.isEmpty())
        return;
    const bool maior = versao > v[QStringLiteral("VERSAO")].asString();
    const QDate dtVersao = v[QStringLiteral("DTVERSAO")].asDate();
    if (!maior && dtVersao.isValid() && DataBuild <= dtVersao)
        return;
    v.edit();
    v[QStringLiteral("VERSAO")] = versao;
    v[QStringLiteral("DTVERSAO")] = DataBuild;
    // The date of the last version check is the workstation's own.
    v[QStringLiteral("DTATUAL")] = QDate::currentDate();
    v.post();
    v.close();
    v.open();
}

bool Migracao402()
{
    Ampulheta ampulheta;
    db::Connection& c = DM->connection();
    const db::Schema& esquema = principal().schema;
    // The municipalities and countries of a database made before the program shipped
    // them: each table is filled when it has no row.
    const auto vazia = [&](const QString& tabela) {
        return esquema.findTable(tabela) && c.tableExists(tabela)
            && c.scalar(QStringLiteral("SELECT count(*) FROM ") + tabela).toInt() == 0;
    };
    const bool semMunicipios = vazia(QStringLiteral("MUNICIPIOS"));
    const bool semPaises = vazia(QStringLiteral("PAISES"));
    // An empty country table of an earlier build is made again at its declared width,
    // so that the longest names of the shipped table fit.
    if (semPaises)
        tenta(QStringLiteral("DROP TABLE PAISES"));
    db::SchemaChanges changes;
    try {
        changes = db::SchemaUpdater(c, esquema).apply();
    } catch (const db::DbError& e) {
        ui::error(e.message(), CaptionMigracao);
        return false;
    }
    // The console's read-only login reads the tables just made as it reads the others.
    try {
        ConcedeLeituraConsulta(c);
    } catch (const db::DbError& e) {
        ui::warning(e.message(), CaptionMigracao);
    }
    // A failure leaves them for the next start and the work goes on.
    try {
        if (semMunicipios || semPaises)
            CarregaMunicipiosPaises(c, semMunicipios, semPaises);
    } catch (const db::DbError& e) {
        ui::warning(e.message(), CaptionMigracao);
    }
    // Data carried into the columns that this version adds, only when they were just added.
    if (changes.columnsAdded.contains(QStringLiteral("LIVROS.CONSERVACAO")))
        tenta(QStringLiteral("UPDATE LIVROS SET CONSERVACAO=DESCRICAO WHERE DESCRICAO IS NOT NULL"));
    if (changes.columnsAdded.contains(QStringLiteral("FFEXT.SINCPLACE")))
        tenta(QStringLiteral("UPDATE FFEXT SET SINCPLACE=ATIVO"));
    // A cut-off position older than its holders' breakdown: its exam and consignment
    // quantities taken from the breakdown once, when the column CNPJ arrives with it.
    if (changes.columnsAdded.contains(QStringLiteral("EST_CORTE.CNPJ"))) {
        try {
            Bib::RecompoePosicaoCorte(c);
        } catch (const db::DbError& e) {
            ui::warning(e.message(), CaptionMigracao);
        }
    }
    // The web-shop status log gets its key, and stored card numbers their cut, once:
    // when the column arrives, or at the next start when that step failed.
    try {
        if (changes.columnsAdded.contains(QStringLiteral("LOGSITE.NREG"))
            || c.scalar(QStringLiteral("SELECT count(*) FROM LOGSITE WHERE NREG IS NULL")).toInt() > 0)
            DaChaveLogSite(c, esquema);
    } catch (const db::DbError& e) {
        ui::warning(e.message(), CaptionMigracao);
    }
    if (tenta(QStringLiteral("INSERT INTO TRANSP (CODIGO,NOME) SELECT 'B2DIR','B2W ENTREGA DIRECT' "
                             "WHERE NOT EXISTS (SELECT 1 FROM TRANSP WHERE CODIGO='B2DIR')"))
        > 0)
        tenta(QStringLiteral("UPDATE CTRPED SET TRANSP='B2DIR' WHERE NPED>0 AND TRANSP='COURI'"));

    // One stock flag per marketplace, for the codes that are plain identifiers.
    try {
        db::Query mercados(&c);
        mercados.setSql(QStringLiteral("select COD_MP from tab_mp"));
        mercados.open();
        const QStringList have = c.columnNames(QStringLiteral("ESTOQUE"));
        for (mercados.first(); !mercados.eof(); mercados.next()) {
            const QString code = mercados[QStringLiteral("COD_MP")].asString().trimmed();
            if (!db::isPlainIdentifier(code) || have.contains(code.toUpper()))
                continue;
            tenta(QStringLiteral("ALTER TABLE ESTOQUE ADD COLUMN %1 BOOLEAN").arg(code));
        }
    } catch (const db::DbError&) {
        // No marketplace table yet: no flags to add.
    }

    GravaVersao(VersaoPrograma);
    if (DM->CTRVER[QStringLiteral("VERSAO")].asString() < VersaoPrograma) {
        ui::error(QStringLiteral("Ocorreram erros durante a migração.\r\rO programa será fechado. Tente novamente"),
                  CaptionMigracao);
        return false;
    }
    return true;
}

} // namespace nvx::core
