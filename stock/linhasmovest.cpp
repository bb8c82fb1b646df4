/*
 * Gives an in-memory dataset the fixed columns of the MOVEST rows, dropping whatever columns it
 * had before. Text, integer and currency fields are added one after another, with short loops for
 * runs of neighbouring integer columns.
 */
#include "stock/linhasmovest.h"
#include "platform/db/memdataset.h"

namespace nvx::stock {

void DefineCamposMovest(db::MemDataSet& linhas)
{
    using db::FieldType;
    // Without this, setting up the same dataset a second time would declare the columns on top of
    // the old ones.
    linhas.clearFields();
    linhas.addField(QStringLiteral("FILIAL"), FieldType::String, 3);
    linhas.addField(QStringLiteral("NBOOK"), FieldType::String, 8);
    // After FILIAL and NBOOK the names run in alphabetical order, which is why the integer columns
    // are split between loops and single calls.
    for (const char* c : {"COMPRA", "CONSIG", "DEVCPR", "DEVCSG", "DEVEXA", "DEVVDA", "DISP", "DOACAO"})
        linhas.addField(QLatin1String(c), FieldType::Integer);
    linhas.addField(QStringLiteral("EDITORA"), FieldType::String, 6);
    linhas.addField(QStringLiteral("EXAME"), FieldType::Integer);
    linhas.addField(QStringLiteral("ISBN1"), FieldType::String, 13);
    linhas.addField(QStringLiteral("NCM"), FieldType::String, 8);
    linhas.addField(QStringLiteral("OUTE"), FieldType::Integer);
    linhas.addField(QStringLiteral("OUTS"), FieldType::Integer);
    linhas.addField(QStringLiteral("PRECO"), FieldType::Currency);
    linhas.addField(QStringLiteral("SDANT"), FieldType::Integer);
    linhas.addField(QStringLiteral("TITULO"), FieldType::String, 200);
    for (const char* c : {"TRFE", "TRFS", "VENDA"})
        linhas.addField(QLatin1String(c), FieldType::Integer);
}

} // namespace nvx::stock
