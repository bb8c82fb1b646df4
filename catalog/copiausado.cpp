/*
 * Fills the catalog fields of a used copy's row, either from an existing product or with fixed
 * starting values. Both functions only set fields and leave posting the row to the caller.
 */
#include "catalog/copiausado.h"

#include "core/sistema/tdm.h"
#include "platform/db/query.h"

namespace nvx::catalog {

void CopiaCatalogoParaUsado(db::DataSet& lv, const QString& nbook)
{
    db::Query origem(&core::DM->connection());
    origem.setSql(QStringLiteral("select * from livros where nbook = :nbook"));
    origem.setParam(QStringLiteral("nbook"), nbook);
    origem.open();
    if (origem.isEmpty())
        return;
    // Each name is read from LIVROS and written under the same name, so lv needs all of these
    // fields. NBOOK is left out, and the row keeps its own code.
    for (const char* c : {"PUBLISHER", "ISBN1", "AUTHOR", "TITLE", "SUPPLIER", "EDITION", "SUBJ1", "SUBJ2", "SUBJ3",
                          "VOLUME", "BINDING", "TPPROD", "DI", "LIST", "CST", "MOEDA", "FORMATO", "QTPAG", "PESO",
                          "ANO", "AUTOR", "CONSERVACAO"})
        lv.fieldByName(QString::fromLatin1(c)).setValue(origem.fieldByName(QString::fromLatin1(c)).value());
}

void PadroesUsado(db::DataSet& lv)
{
    for (const auto& [c, v] : {std::pair{"BINDING", "P"}, {"DI", "D"}, {"MOEDA", "R$"}, {"CST", "1"}, {"TPPROD", "L"}})
        lv.fieldByName(QString::fromLatin1(c)).setValue(QString::fromLatin1(v));
}

} // namespace nvx::catalog
