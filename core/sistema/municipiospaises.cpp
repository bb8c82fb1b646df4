#include "core/sistema/municipiospaises.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QStringList>
#include <QVariantList>

namespace nvx::core {

namespace {

// The rows of a tab-separated file of the program's resources, without its header
// line; each row has `colunas` fields.
QList<QStringList> linhasDoArquivo(const QString& recurso, int colunas)
{
    QFile f(recurso);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::DbError::Kind::Other,
                          QStringLiteral("A tabela %1 não está no programa.").arg(recurso.section(u'/', -1)));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QList<QStringList> out;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(u'\t');
        if (c.size() != colunas)
            throw db::DbError(db::DbError::Kind::Other, QStringLiteral("Linha %1 inválida na tabela %2.")
                                                            .arg(i + 1)
                                                            .arg(recurso.section(u'/', -1)));
        out << c;
    }
    return out;
}

int numero(const QString& texto, const QString& recurso)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n <= 0)
        throw db::DbError(db::DbError::Kind::Other,
                          QStringLiteral("Código \"%1\" inválido na tabela %2.").arg(texto, recurso.section(u'/', -1)));
    return n;
}

// Inserts the rows in statements of many rows each, every value bound; a row whose
// key is already there is skipped. Answers the rows inserted.
int insereFaltantes(db::Connection& conn, const QString& insercao, const QString& chave, int colunas,
                    const QList<QVariantList>& linhas)
{
    // Few enough values per statement for every engine's limit of bound values.
    constexpr int PorComando = 200;
    const QString marcas = QLatin1Char('(') + QStringList(colunas, QStringLiteral("?")).join(QLatin1Char(','))
                           + QLatin1Char(')');
    int inseridas = 0;
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += PorComando) {
        const qsizetype fim = qMin(linhas.size(), inicio + PorComando);
        QVariantList params;
        QStringList valores;
        for (qsizetype i = inicio; i < fim; ++i) {
            params += linhas.at(i);
            valores << marcas;
        }
        inseridas += conn.exec(QStringLiteral("%1 VALUES %2 ON CONFLICT (%3) DO NOTHING")
                                   .arg(insercao, valores.join(QLatin1Char(',')), chave),
                               params);
    }
    return inseridas;
}

int carregaMunicipios(db::Connection& conn)
{
    const QString arquivo = QStringLiteral(":/dados/municipios.tsv");
    QList<QVariantList> linhas;
    for (const QStringList& c : linhasDoArquivo(arquivo, 3)) {
        // ibge, nome, uf: the IBGE code begins with the two digits of its state.
        const int codmun = numero(c.at(0), arquivo);
        linhas << QVariantList{codmun, codmun / 100000, c.at(1), c.at(2)};
    }
    return insereFaltantes(conn, QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF)"),
                           QStringLiteral("CODMUN"), 4, linhas);
}

int carregaPaises(db::Connection& conn)
{
    const QString arquivo = QStringLiteral(":/dados/paises.tsv");
    QList<QVariantList> linhas;
    for (const QStringList& c : linhasDoArquivo(arquivo, 3)) {
        // bacen, nome, iso2: the program's country code is the central bank's.
        const int bacen = numero(c.at(0), arquivo);
        linhas << QVariantList{bacen, bacen, c.at(1)};
    }
    return insereFaltantes(conn, QStringLiteral("INSERT INTO PAISES (CODIGO, BACEN, NOME)"), QStringLiteral("CODIGO"), 3,
                           linhas);
}

} // namespace

MunicipiosPaisesGravados CarregaMunicipiosPaises(db::Connection& conn, bool municipios, bool paises)
{
    try {
        db::Transaction tr(conn);
        MunicipiosPaisesGravados g;
        if (municipios)
            g.municipios = carregaMunicipios(conn);
        if (paises)
            g.paises = carregaPaises(conn);
        tr.commit();
        return g;
    } catch (const db::DbError& e) {
        throw db::DbError(e.kind(),
                          QStringLiteral("Não foi possível gravar as tabelas de municípios e países:\r%1")
                              .arg(e.message()),
                          e.sql(), e.detail());
    }
}

} // namespace nvx::core
