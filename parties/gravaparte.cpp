/*
 * Saves a party together with the rows that hang on it, when its code may not be settled until
 * saving. AbreSatelite opens a dependent table either on the stored rows or, for a party without a
 * code yet, empty and cached; GravaParte later settles the code, inserts the cached rows under it
 * and posts the party in the same transaction. IncluiParteResumida is the short way, inserting a
 * party directly from a few values.
 */
#include "parties/gravaparte.h"
#include "parties/codigoparte.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::parties {

namespace {

// Writes the rows held in memory by `satelite` into its table under the party's
// kind and code; the table numbers them (NREG).
void gravaPendentes(db::Connection& c, db::Query* satelite, const QString& tipo, const QString& codigo)
{
    if (!satelite || !satelite->active() || !satelite->cachedUpdates())
        return;
    QStringList colunas, marcas;
    QList<int> indices;
    for (int i = 0; i < satelite->fieldCount(); ++i) {
        const QString nome = satelite->field(i).name().toUpper();
        // These are left out of the copied columns: the table numbers NREG, and CODIGO and TIPO
        // are appended below with the final values. A satellite with NREG, CODIGO, TIPO, NOME and
        // FONE gives (NOME,FONE,CODIGO,TIPO) with four marks.
        if (nome == QStringLiteral("NREG") || nome == QStringLiteral("CODIGO") || nome == QStringLiteral("TIPO"))
            continue;
        colunas << nome;
        marcas << QStringLiteral("?");
        indices << i;
    }
    const QString sql = QStringLiteral("insert into ") + satelite->updateTable() + QStringLiteral(" (")
                        + colunas.join(QLatin1Char(',')) + QStringLiteral(",CODIGO,TIPO) values (")
                        + marcas.join(QLatin1Char(',')) + QStringLiteral(",?,?)");
    for (int r = 0; r < satelite->rowCount(); ++r) {
        QVariantList valores;
        for (int i : indices)
            valores << satelite->valueAt(r, i);
        valores << codigo << tipo;
        c.exec(sql, valores);
    }
}

} // namespace

void GravaEmCliforn(db::Query& fornec)
{
    fornec.setUpdateTable(QStringLiteral("CLIFORN"));
    fornec.setKeyFields(QStringLiteral("CODIGO;TIPO"));
}

void AbreSatelite(db::Query& satelite, const QString& tabela, const QString& tipo, const QString& codigo)
{
    satelite.close();
    // With no code yet there is nothing to read and no key to write under, so rows stay cached
    // until GravaParte. Otherwise caching is off and gravaPendentes skips the satellite.
    const bool nova = codigo == kCodigoAGerar;
    satelite.setSql(QStringLiteral("select * from ") + tabela
                    + (nova ? QStringLiteral(" where 1=0") : QStringLiteral(" where tipo=:tipo and codigo=:codigo order by nreg")));
    satelite.setUpdateTable(tabela);
    satelite.setCachedUpdates(nova);
    if (!nova) {
        satelite.setParam(QStringLiteral("tipo"), tipo);
        satelite.setParam(QStringLiteral("codigo"), codigo);
    }
    satelite.open();
}

QString GravaParte(db::Connection& c, db::DataSet& parte, const QString& tipo, db::Query* entregas,
                   db::Query* contatos, const std::function<void(const QString& codigo)>& outrasLinhas)
{
    // Taken before post(), which ends the insert state.
    const bool nova = parte.state() == db::DataSetState::Insert;
    const QString digitado = parte[QStringLiteral("CODIGO")].asString().trimmed();
    try {
        db::Transaction t(c);
        // An existing party keeps its code; only a new one goes through CodigoAoSalvar.
        const QString codigo = nova ? CodigoAoSalvar(c, tipo, digitado) : digitado;
        parte[QStringLiteral("CODIGO")] = codigo;
        parte[QStringLiteral("TIPO")] = tipo;
        parte[QStringLiteral("CADLOCAL")] = QStringLiteral("S");
        if (nova && tipo == QStringLiteral("F"))
            parte[QStringLiteral("CONTRIBUINTE")] = true;
        gravaPendentes(c, entregas, tipo, codigo);
        gravaPendentes(c, contatos, tipo, codigo);
        if (outrasLinhas)
            outrasLinhas(codigo);
        // The row last: when it is refused, the dataset keeps it in edit.
        parte.post();
        t.commit();
        return codigo;
    } catch (...) {
        // The generated code was never committed, so the field goes back to what was typed and the
        // next attempt settles the code afresh.
        if (parte.editing())
            parte[QStringLiteral("CODIGO")] = digitado;
        throw;
    }
}

QString IncluiParteResumida(db::Connection& c, const QString& tipo, const QString& codigo, const QString& nome,
                            const QDate& data)
{
    const bool fornecedor = tipo == QStringLiteral("F");
    db::Transaction t(c);
    const QString novo = CodigoAoSalvar(c, tipo, codigo.trimmed());
    // A supplier is written with fj "J", no tipo_cli and contribuinte true; any other kind with
    // "F", "V" and false. The one name fills both nome and razsocial.
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, fj, ativo, tipo_cli, contribuinte, "
                          "cadlocal, dtcad) values (?, ?, ?, ?, ?, 'S', ?, ?, 'S', ?)"),
           {novo, tipo, nome, nome, fornecedor ? QStringLiteral("J") : QStringLiteral("F"),
            fornecedor ? QVariant() : QVariant(QStringLiteral("V")), fornecedor, data});
    t.commit();
    return novo;
}

} // namespace nvx::parties
