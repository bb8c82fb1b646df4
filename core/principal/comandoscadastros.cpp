/*
 * Serves several small code tables with one handler: each row of a constant table ties the names
 * that fire it to a query and a caption. Registration walks the rows that the handler searches
 * later, so a new registry needs only a new row.
 */
#include "core/principal/comandoscadastros.h"
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/sistema/tdm.h"

#include <iterator>

namespace nvx::core {

namespace {

struct Cadastro {
    const char* entradas; // menu item and ribbon action
    const char* sql;
    const char* caption;
};

const Cadastro kCadastros[] = {
    {"MnuStatus aCad_Status", "select * from Status order by codigo", "Cadastro de Status"},
    {"MnuBancos aCad_Bancos", "select * from bancos order by codigo", "Cadastro de Bancos"},
    {"MnuTipoCliente aCad_TpCli", "select * from tipo_cliente order by codigo", "Cadastro de Tipos de Clientes"},
    {"MnuCadSecao aCad_Secao", "select * from secao order by codigo", "Cadastro de Seção"},
    {"MnuEspec aCad_Espec", "select * from espec order by codigo", "Cadastro de Especialidades"},
};

const Cadastro& cadastroDe(const QString& remetente)
{
    for (const Cadastro& c : kCadastros)
        if (QString::fromLatin1(c.entradas).split(QLatin1Char(' ')).contains(remetente))
            return c;
    // An unknown sender gets the last row, so a new row goes above the specialities.
    return kCadastros[std::size(kCadastros) - 1];
}

} // namespace

void MnuESB(const QString& remetente)
{
    const Cadastro& c = cadastroDe(remetente);
    // Cad is shared: it is closed and unfiltered before the new query, or a filter left by an
    // earlier use could hide rows.
    DM->Cad.close();
    DM->Cad.setFiltered(false);
    DM->Cad.setSql(QString::fromLatin1(c.sql));
    DM->Cad.open();
    abreTela({QStringLiteral("TFrmCad"), {{QString(), QStringLiteral("Caption"), QString::fromUtf8(c.caption)}}},
             remetente);
}

void registraComandosCadastros()
{
    for (const Cadastro& c : kCadastros)
        for (const QString& nome : QString::fromLatin1(c.entradas).split(QLatin1Char(' ')))
            registraComando(nome, [nome] { MnuESB(nome); });
}

} // namespace nvx::core
