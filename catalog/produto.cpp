/*
 * Turns the one-letter codes and column names of a product record into yes/no answers and
 * Portuguese display text. The status tests compare against the constants of the header, while the
 * binding and origin texts go through one shared lookup over fixed lists. Nothing here reads the
 * database or changes state after the tables are built.
 */
#include "catalog/produto.h"
#include <QHash>

namespace nvx::catalog {

// The match is exact and case-sensitive, so "u", an empty or a null code gives false.
bool StatusUsado(const QString& statcd)
{
    return statcd == QLatin1String(status::Usado) || statcd == QLatin1String(status::UsadoS);
}

bool StatusForaDeCatalogo(const QString& statcd)
{
    return statcd == QLatin1String(status::Esgotado) || statcd == QLatin1String(status::EsgotadoD);
}

bool StatusPromocao(const QString& statcd)
{
    return statcd == QLatin1String(status::Promocao);
}

const QList<CodigoTexto>& Encadernacoes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<CodigoTexto> lista = {{QStringLiteral("P"), QStringLiteral("Brochura")},
                                             {QStringLiteral("C"), QStringLiteral("Capa Dura")},
                                             {QStringLiteral("S"), QStringLiteral("Espiral")},
                                             {QStringLiteral("E"), QStringLiteral("e-book")}};
    return lista;
}

const QList<CodigoTexto>& Origens()
{
    static const QList<CodigoTexto> lista = {{QStringLiteral("D"), QStringLiteral("Nacional")},
                                             {QStringLiteral("I"), QStringLiteral("Importado")}};
    return lista;
}

QString TextoDoCodigo(const QList<CodigoTexto>& lista, const QString& codigo)
{
    // Exact comparison in list order: "C" among the bindings gives "Capa Dura", "c" gives an empty
    // text.
    for (const CodigoTexto& c : lista)
        if (c.codigo == codigo)
            return c.texto;
    return QString();
}

QString TextoEncadernacao(const QString& binding)
{
    return TextoDoCodigo(Encadernacoes(), binding);
}

QString TextoOrigem(const QString& di)
{
    return TextoDoCodigo(Origens(), di);
}

QString TextoSituacao(bool ativo)
{
    return ativo ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
}

QString RotuloColuna(const QString& coluna)
{
    // Keys must be upper case, because the lookup upper-cases the name first.
    static const QHash<QString, QString> rotulos = {
        {QStringLiteral("NBOOK"), QStringLiteral("#Livro")},
        {QStringLiteral("ISBN1"), QStringLiteral("ISBN/Cod. Barras")},
        {QStringLiteral("NSUPPL"), QStringLiteral("#CodExt")},
        {QStringLiteral("AUTHOR"), QStringLiteral("Autor Reduz")},
        {QStringLiteral("AUTOR"), QStringLiteral("Autor Compl")},
        {QStringLiteral("LIST"), QStringLiteral("Pr Lista")},
        {QStringLiteral("SELLPR"), QStringLiteral("Pr Venda")},
        {QStringLiteral("DESCCLI"), QStringLiteral("Desc Revenda")},
        {QStringLiteral("DISC"), QStringLiteral("Desc % Fornec")},
        {QStringLiteral("PRCUSTO"), QStringLiteral("Custo Médio")},
        {QStringLiteral("ATIVO"), QStringLiteral("Situação")},
    };
    // "list" finds "Pr Lista"; an unlisted "title" comes back as "title", its case unchanged.
    return rotulos.value(coluna.toUpper(), coluna);
}

} // namespace nvx::catalog
