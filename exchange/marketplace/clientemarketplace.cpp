/*
 * Turns the buyer and recipient of one marketplace order into a customer row in CLIFORN and, where
 * needed, a delivery row in ENTREGA. The sheet's texts are first trimmed and cut, then the
 * customer is looked up, then inserted, overwritten or only completed according to the TIPO_CLI
 * found. The values the customer ends up with decide whether a separate delivery address is used.
 * DocumentoValido stands apart: GravaClienteMarketplace does not call it, so the caller checks the
 * document before passing it on.
 */
#include "exchange/marketplace/clientemarketplace.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_textos.h"
#include "core/bib/dvs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

namespace nvx::exchange::marketplace {

namespace {

// The municipality code of the town in its state; null when none has that name.
QVariant codigoMunicipio(db::Connection& c, const QString& uf, const QString& cidade)
{
    // The aggregate answers one row even when nothing matches, with null in it, and takes the
    // lowest code if a state has the name twice.
    const QVariant v = c.scalar(QStringLiteral("select min(codmun) from municipios where uf = ? and upper(municipio) = ?"),
                                {uf.trimmed().toUpper(), cidade.trimmed().toUpper()});
    return v.isNull() ? QVariant() : QVariant(v.toInt());
}

// Empty texts go to the database as NULL, which the coalesce calls below can see through; an empty
// string would count as a value.
QVariant ouNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

bool DocumentoValido(const QString& cgc)
{
    const QString d = Bib::SoNumeros(cgc);
    // The test is on the typed text and not on its digits: "abc" has no digits either, but it
    // falls through to false instead of passing as an empty document.
    if (cgc.trimmed().isEmpty())
        return true;
    // A CPF of one repeated digit, such as 111.111.111-11, satisfies the check-digit arithmetic,
    // so it is refused separately.
    if (d.size() == 11)
        return DVs::ValidaCPF(d) && d != QString(11, d.at(0));
    if (d.size() == 14)
        return DVs::ValidaCNPJ(d) && d != QString(14, d.at(0));
    return false;
}

ClienteGravado GravaClienteMarketplace(db::Connection& c, const ClienteMarketplace& d, const QString& obs)
{
    // Names are upper-cased and cut before the lookup, since the search without a document
    // compares them exactly: an 80-letter name is stored with 70 letters and must be searched with
    // the same 70 on the next import.
    const QString nome = d.nome.trimmed().toUpper().left(70);
    const QString contato = d.contato.trimmed().toUpper().left(50);
    const QString endereco = d.endereco.trimmed().left(70);
    const QString numero = d.numero.trimmed().left(10);
    const QString complemento = d.complemento.trimmed().left(100);
    const QString bairro = d.bairro.trimmed().left(50);
    const QString cidade = d.cidade.trimmed().left(50);
    const QString cep = d.cep.trimmed().left(9);
    const QString uf = d.uf.trimmed().toUpper().left(2);
    const QString cgc = d.cgc.trimmed().left(18);
    const QVariant codmun = codigoMunicipio(c, uf, cidade);
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();

    const QString colunas = QStringLiteral("select codigo, tipo_cli, nome, contato, endereco, num from cliforn where tipo = 'C' ");
    // Either way the lowest code wins when several customers match. With a document typed as
    // 123.456.789-09, a row holding 12345678909 is found too.
    QSqlQuery& q = cgc.isEmpty()
        ? c.select(colunas + QStringLiteral("and nome = ? and contato = ? order by codigo"), {nome, contato})
        : c.select(colunas + QStringLiteral("and (cgc = ? or cgc = ?) order by codigo"), {cgc, Bib::SoNumeros(cgc)});
    ClienteGravado r;
    QString tipoCli;
    // What the customer keeps after the write: the sheet's values, or for a customer of
    // the shop its own where it has them.
    QString gNome = nome, gContato = contato, gEndereco = endereco, gNumero = numero;
    if (q.next()) {
        r.codigo = q.value(0).toString().trimmed();
        tipoCli = q.value(1).toString().trimmed();
        // These values must mirror what the updates below leave in the row: a filled column of a
        // shop customer survives, so the delivery test has to compare with that and not with the
        // sheet.
        if (tipoCli != QLatin1String("S")) {
            const auto proprio = [&q](int i, QString& valor) {
                const QString v = q.value(i).toString().trimmed();
                if (!v.isEmpty())
                    valor = v;
            };
            proprio(2, gNome);
            proprio(3, gContato);
            proprio(4, gEndereco);
            proprio(5, gNumero);
        }
    }
    q.finish();

    // The order is that of the columns in all three statements below; the name comes twice because
    // it also fills RAZSOCIAL.
    const QVariantList valores{nome, nome, ouNulo(contato), ouNulo(endereco), ouNulo(numero), ouNulo(complemento),
                               ouNulo(bairro), ouNulo(cidade), ouNulo(cep), ouNulo(uf), ouNulo(cgc)};
    if (r.codigo.isEmpty()) {
        r.codigo = Bib::ProximoCodigoCliente();
        // Fewer than 12 digits makes a person: a CPF (11) or no document (0) gives "F", a CNPJ
        // (14) gives "J".
        QVariantList p{r.codigo, obs, hoje, Bib::SoNumeros(cgc).size() < 12 ? "F" : "J"};
        p << valores << codmun << hoje;
        c.exec(QStringLiteral("insert into cliforn (codigo, tipo, obs, ativo, dtcad, fj, tipo_cli, nome, razsocial, "
                              "contato, endereco, num, complemento, bairro, cidade, cep, estado, cgc, cadlocal, codmun, "
                              "pais, dtatual) values (?, 'C', ?, 'S', ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', "
                              "?, 0, ?)"),
               p);
    } else if (tipoCli == QLatin1String("S")) {
        // Here an empty cell of the sheet clears the column. Only CODMUN keeps its old value when
        // the town was not found.
        QVariantList p = valores;
        p << codmun << hoje << r.codigo;
        c.exec(QStringLiteral("update cliforn set nome = ?, razsocial = ?, contato = ?, endereco = ?, num = ?, "
                              "complemento = ?, bairro = ?, cidade = ?, cep = ?, estado = ?, cgc = ?, cadlocal = 'S', "
                              "codmun = coalesce(?, codmun), pais = 0, dtatual = ? where codigo = ? and tipo = 'C'"),
               p);
    } else {
        // What the shop registered stays; only what it left empty is filled.
        QVariantList p = valores;
        // A column holding only blanks counts as empty: trim and nullif turn it into NULL, and
        // coalesce then takes the sheet's value. TIPO_CLI is left alone, so the customer stays one
        // of the shop's on later imports.
        p << codmun << hoje << r.codigo;
        c.exec(QStringLiteral(
                   "update cliforn set nome = coalesce(nullif(trim(nome), ''), ?), "
                   "razsocial = coalesce(nullif(trim(razsocial), ''), ?), contato = coalesce(nullif(trim(contato), ''), ?), "
                   "endereco = coalesce(nullif(trim(endereco), ''), ?), num = coalesce(nullif(trim(num), ''), ?), "
                   "complemento = coalesce(nullif(trim(complemento), ''), ?), "
                   "bairro = coalesce(nullif(trim(bairro), ''), ?), cidade = coalesce(nullif(trim(cidade), ''), ?), "
                   "cep = coalesce(nullif(trim(cep), ''), ?), estado = coalesce(nullif(trim(estado), ''), ?), "
                   "cgc = coalesce(nullif(trim(cgc), ''), ?), codmun = coalesce(codmun, ?), dtatual = ? "
                   "where codigo = ? and tipo = 'C'"),
               p);
    }

    // The parcel goes elsewhere than the customer's own name and address: a delivery row.
    if (gNome == gContato && gEndereco == endereco && gNumero == numero)
        return r;
    const QVariant nreg = c.scalar(QStringLiteral("select min(nreg) from entrega where codigo = ? and tipo = 'C' and ende = ?"),
                                   {r.codigo, endereco});
    // A row already there is used as it stands; nothing in it is updated.
    if (!nreg.isNull()) {
        r.entrega = nreg.toInt();
        return r;
    }
    c.exec(QStringLiteral("insert into entrega (codigo, tipo, contatoe, ende, nume, comple, bairroe, cide, cepe, ufe, "
                          "codmune, paise) values (?, 'C', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
           {r.codigo, ouNulo(contato), ouNulo(endereco), ouNulo(numero), ouNulo(complemento.left(20)),
            ouNulo(bairro.left(20)), ouNulo(cidade), ouNulo(cep), ouNulo(uf), codmun});
    // NREG is given by the database, so it is read back right after the insert, before another
    // insert can take its place.
    r.entrega = c.lastInsertId(QStringLiteral("ENTREGA"), QStringLiteral("NREG")).toInt();
    return r;
}

} // namespace nvx::exchange::marketplace
