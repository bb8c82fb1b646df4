/*
 * Keeps the tax and price columns of product types, products and stock rows in step with the IBPT
 * and CEST tables. The two table loaders build a LinhasIbpt with the NCMs already stored and hand
 * aplica a function that cuts one fixed-width line and writes its row; aplica runs it over the
 * file in one transaction, with the version stamp in VER_IMPOSTOS written before the commit.
 * AtualizaAliquotasTipos then carries the stored burdens to the types through LeAliquotasNcm, so
 * it gives fresh values only after the tables are loaded. The statements go through the connection
 * of the shared DM.
 */
#include "catalog/tabelasimpostos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <stdexcept>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

// The comparison is of text, which agrees with the numeric order only among codes of equal length,
// such as the three-digit ones NovoTpProd makes.
QString maiorCodigo(const QChar inicio)
{
    const QVariant v = DM->connection().scalar(
        QStringLiteral("select max(codigo) from tipo_produto where codigo like :i"), {QVariant(QString(inicio) + QLatin1Char('%'))});
    // max over no rows still answers one row, holding null; that becomes an empty string, which
    // the caller reads as no such code.
    return db::Field::isBlank(v) ? QString() : v.toString().trimmed();
}

[[noreturn]] void linhaInvalida(int n, const QString& caminho)
{
    const QString texto = u8("Linha ") + QString::number(n) + u8(" inválida no arquivo ") + QFileInfo(caminho).fileName();
    throw std::runtime_error(texto.toStdString());
}

// The single row of VER_IMPOSTOS gets the columns given, created when missing.
void gravaVersao(const QString& sets, const QString& colunas, const QString& marcas, const QVariantList& valores)
{
    db::Connection& c = DM->connection();
    // The same values serve both statements, so sets, colunas and marcas must name the same
    // columns in the same order. No row updated is taken as an empty table.
    if (c.exec(QStringLiteral("update ver_impostos set ") + sets, valores) == 0)
        c.exec(QStringLiteral("insert into ver_impostos (") + colunas + QStringLiteral(") values (") + marcas
                   + QLatin1Char(')'),
               valores);
}

// Runs `linha` for every line of the file inside one transaction.
void aplica(const QString& caminho, const std::function<void(const QString&, int)>& linha,
            const std::function<void(int, int)>& progresso, const std::function<void()>& fim)
{
    // Read before the transaction opens, so an unreadable file throws with nothing begun.
    const QStringList linhas = LinhasTabela(caminho);
    db::Transaction t(DM->connection());
    for (int i = 0; i < linhas.size(); ++i) {
        linha(linhas.at(i), i + 1);
        if (progresso)
            progresso(i + 1, int(linhas.size()));
    }
    // The version stamp goes in before the commit, so it can't announce a table whose lines were
    // dropped.
    fim();
    t.commit();
}

// The NCMs the table holds, read once per file: a line of a known NCM updates its
// rows, any other adds one, so no statement looks for rows that are not there.
class LinhasIbpt {
public:
    LinhasIbpt()
    {
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select distinct ncm from ibpt"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            ncms_.insert(q.field(0).asString());
    }
    void grava(const QString& ncm, const QString& sets, const QString& colunas, const QString& marcas,
               QVariantList valores)
    {
        db::Connection& c = DM->connection();
        if (ncms_.contains(ncm)) {
            // The placeholders are positional: the NCM comes last for the where clause and, in the
            // insert below, first.
            valores << ncm;
            c.exec(QStringLiteral("update ibpt set ") + sets + QStringLiteral(" where ncm=?"), valores);
            return;
        }
        valores.prepend(ncm);
        c.exec(QStringLiteral("insert into ibpt (ncm,") + colunas + QStringLiteral(") values (?,") + marcas
                   + QLatin1Char(')'),
               valores);
        // A later line of the same NCM in this file then updates the new row instead of adding a
        // second one, which would make LeAliquotasNcm refuse the NCM.
        ncms_.insert(ncm);
    }

private:
    QSet<QString> ncms_;
};

} // namespace

QString NovoTpProd()
{
    QString maior = maiorCodigo(QLatin1Char('0'));
    if (maior.isEmpty())
        return QStringLiteral("001");
    // With "007" this is 8 and the loop isn't entered. With "099" it is 100: if no code begins
    // with "1" that stands, but if the highest there is "104" the loop leaves 105.
    int n = maior.toInt() + 1;
    for (char d = '1'; d <= '9' && maior.mid(1, 2) == QLatin1String("99"); ++d) {
        const QString seguinte = maiorCodigo(QLatin1Char(d));
        if (seguinte.isEmpty())
            break;
        maior = seguinte;
        n = maior.toInt() + 1;
    }
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

bool LeAliquotasNcm(const QString& ncm, int origem, AliquotasNcm& out)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select descricao, cest, nac_fed, imp_fed, est, mun from ibpt where ncm=:ncm"));
    q.setParam(QStringLiteral("ncm"), ncm);
    q.open();
    // A repeated NCM is refused like a missing one, as nothing tells which row holds; out is left
    // untouched.
    if (q.recordCount() != 1)
        return false;
    out.descricao = q[QStringLiteral("descricao")].asString();
    out.cest = q[QStringLiteral("cest")].asString();
    out.federal = q[origem != 0 ? QStringLiteral("imp_fed") : QStringLiteral("nac_fed")].asFloat();
    out.estadual = q[QStringLiteral("est")].asFloat();
    out.municipal = q[QStringLiteral("mun")].asFloat();
    return true;
}

int AtualizaAliquotasTipos(const std::function<void(int, int)>& progresso)
{
    db::Query tipos(&DM->connection());
    tipos.setSql(QStringLiteral("select codigo, classfisc, origem, nome from tipo_produto"
                                " where classfisc is not null and classfisc<>'' order by nome"));
    tipos.open();
    const int total = tipos.recordCount();
    int feitos = 0, mudados = 0;
    db::Transaction t(DM->connection());
    for (tipos.first(); !tipos.eof(); tipos.next()) {
        AliquotasNcm a;
        if (LeAliquotasNcm(tipos[QStringLiteral("classfisc")].asString(), tipos[QStringLiteral("origem")].asInteger(),
                           a)) {
            // A blank name is filled from the NCM's description, cut to 50 characters.
            const QString nome = tipos[QStringLiteral("nome")].asString().trimmed().isEmpty()
                ? a.descricao.left(50)
                : tipos[QStringLiteral("nome")].asString();
            DM->connection().exec(QStringLiteral("update tipo_produto set nome=?, cest=?, ibpt_fed=?, ibpt=?, ibpt_mun=?,"
                                                 " cadlocal='S' where codigo=?"),
                                  {nome, a.cest, a.federal, a.estadual, a.municipal,
                                   tipos[QStringLiteral("codigo")].asString()});
            ++mudados;
        }
        // Types without a match count as done too, so the last call reports the full total.
        if (progresso)
            progresso(++feitos, total);
    }
    t.commit();
    return mudados;
}

// A margem of 30 gives the factor 1.3, so a list price of 100 becomes 130; the price starts from
// list, so applying the markup again doesn't compound it.
int AplicaMarkup(const QString& tipo, double margem, int arred)
{
    // The factor and the decimals are parameters: the statement is the same whatever
    // the locale of the workstation.
    return DM->connection().exec(QStringLiteral("update livros set sellpr=round(cast(list * :fator as numeric), :arred),"
                                                " cadlocal='S' where tpprod=:tipo"),
                                 {1 + margem / 100, arred, tipo});
}

int MarcaEstoqueTipo(const QString& tipo, const QString& filial)
{
    // The type is tested first, so "L" is answered without a query.
    if (tipo == QLatin1String("L") || DM->connection().scalar(QStringLiteral("select count(*) from r04")).toInt() == 0)
        return 0;
    return DM->connection().exec(
        QStringLiteral("update estoque set dtatu=:agora, atualizar='S' where filial=:filial and disp>0"
                       " and nbook in (select nbook from livros where tpprod=:tipo)"),
        {core::principal().fDataHoraServidor->pegaDataHora(), filial, tipo});
}

QStringList LinhasTabela(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(u8("Não foi possível ler o arquivo ") + QFileInfo(caminho).fileName()).toStdString());
    QStringList linhas;
    // The bytes can be split before decoding because Windows-1252 uses one byte per character. A
    // line that is kept is not trimmed, as the loaders cut it by column.
    for (const QByteArray& l : f.readAll().split('\n')) {
        QString s = fromWindows1252(l);
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        if (!s.trimmed().isEmpty())
            linhas << s;
    }
    return linhas;
}

void AplicaTabelaNcm(const QString& caminho, const QDate& data, const std::function<void(int, int)>& progresso)
{
    LinhasIbpt ibpt;
    aplica(
        caminho,
        [&](const QString& l, int n) {
            const QString ncm = l.left(10).trimmed();
            if (ncm.isEmpty())
                linhaInvalida(n, caminho);
            ibpt.grava(ncm, QStringLiteral("cest=?, descricao=?"), QStringLiteral("cest,descricao"), QStringLiteral("?,?"),
                     {l.mid(10, 9).trimmed(), l.mid(19, 100).trimmed()});
        },
        progresso, [&data] { gravaVersao(QStringLiteral("dtcest=?"), QStringLiteral("dtcest"), QStringLiteral("?"), {data}); });
}

void AplicaTabelaIbpt(const QString& caminho, const QDate& data, const QString& versao,
                      const std::function<void(int, int)>& progresso)
{
    // The rates are written with a point whatever the workstation's locale: read with
    // the C locale, nothing program-wide changes.
    const QLocale c = QLocale::c();
    LinhasIbpt ibpt;
    aplica(
        caminho,
        [&](const QString& l, int n) {
            const QString ncm = l.left(10).trimmed();
            QVariantList taxas;
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                // i = 2 reads five characters from offset 20, the state's burden. A blank or
                // missing field isn't a number and so fails the line before grava is reached.
                const double v = c.toDouble(l.mid(10 + 5 * i, 5).trimmed(), &ok);
                if (!ok)
                    linhaInvalida(n, caminho);
                // The order of reading must stay that of the column lists passed to grava.
                taxas << v;
            }
            if (ncm.isEmpty())
                linhaInvalida(n, caminho);
            ibpt.grava(ncm, QStringLiteral("nac_fed=?, imp_fed=?, est=?, mun=?"), QStringLiteral("nac_fed,imp_fed,est,mun"),
                     QStringLiteral("?,?,?,?"), taxas);
        },
        progresso,
        [&] {
            gravaVersao(QStringLiteral("dtibpt=?, ver_ibpt=?"), QStringLiteral("dtibpt,ver_ibpt"), QStringLiteral("?,?"),
                        {data, versao});
        });
}

} // namespace nvx::catalog
