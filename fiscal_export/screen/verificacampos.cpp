/*
 * Checks the export screen's values in a fixed order and returns at the first problem, so the user
 * sees one message at a time and the caller knows which field it concerns.
 */
#include "fiscal_export/screen/verificacampos.h"

namespace nvx::fiscal_export {

ProblemaCampo VERIFICAR_CAMPOS(const CamposExportacao& c)
{
    if (c.layout.trimmed().isEmpty())
        return {CampoExportacao::Padrao, QStringLiteral("Selecione o padrão do arquivo a ser gerado para continuar...")};
    if (!c.inicio.isValid())
        return {CampoExportacao::Inicio, QStringLiteral("Selecione a data inicial para continuar")};
    if (!c.fim.isValid())
        return {CampoExportacao::Fim, QStringLiteral("Selecione a data final para continuar")};
    if (c.nomeArquivo.trimmed().isEmpty())
        return {CampoExportacao::NomeArquivo, QStringLiteral("Digite um nome de arquivo para continuar")};
    // The company code is required only while its field is visible; a hidden empty one does not
    // stop the run.
    if (c.codigoEmpresaVisivel && c.codigoEmpresa.trimmed().isEmpty())
        return {CampoExportacao::CodigoEmpresa, QStringLiteral("Digite o código da empresa")};
    // A period that ends before it starts would let the writers write their fixed
    // records for nothing.
    if (c.inicio > c.fim)
        return {CampoExportacao::Inicio, QStringLiteral("A data inicial é posterior à final.")};
    return {};
}

} // namespace nvx::fiscal_export
