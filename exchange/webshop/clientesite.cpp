/*
 * Turns a shop's customer into a CLIFORN row and settles which ENTREGA row the order uses. The
 * shorter overloads of GravaClienteSite lead to the last one, which checks the document, finds the
 * stored row or takes the one LeClientesSite read beforehand, and builds one column list. That
 * list is then inserted, written over the row or reduced to its blanks, depending on whether a row
 * was found and on its TIPO_CLI. Delivery addresses go through gravaEntrega, which reuses a row
 * before adding one. A map of town codes runs through these steps, so a town is looked up once per
 * run.
 */
#include "exchange/webshop/clientesite.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/colunassite.h"
#include "platform/db/connection.h"
#include "platform/db/sqlparams.h"
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

namespace nvx::exchange::webshop {

namespace {

// What the rule reads of a customer found.
const QString kColunasCliente = QStringLiteral(
    "select codigo, descn, tipo_cli, nome, razsocial, contato, endereco, num, complemento, bairro, cidade, cep, estado, telres, "
    "celular, cgc, email, inscr, vendedor, codmun, pais from cliforn");

// The town code of a Brazilian address, 0 when the town is not found; kept in
// `municipios` when given.
int codigoMunicipioSite(const QString& uf, const QString& cidade, QHash<QString, int>* municipios)
{
    if (cidade.trimmed().isEmpty())
        return 0;
    // The separator keeps two pairs from giving one key: without it, state "A" with city "BC" and
    // state "AB" with city "C" would both be "ABC".
    const QString chave = uf + QLatin1Char('\x1f') + cidade;
    // A stored 0 counts as a hit too, so a town that was not found is not searched for again in
    // the same run.
    if (municipios)
        if (const auto achado = municipios->constFind(chave); achado != municipios->constEnd())
            return *achado;
    // CODMUN is read from the data module's shared Municipios right after the lookup succeeds;
    // nothing that could move that dataset may come between the two.
    const int codigo = Bib::AchaMunicipio(uf, cidade) ? core::DM->Municipios[QStringLiteral("CODMUN")].asInteger() : 0;
    if (municipios)
        municipios->insert(chave, codigo);
    return codigo;
}

// City, state, town code and country of an address by its country code.
struct LugarSite {
    QString cidade, uf;
    // Both at 0 mean a Brazilian address whose town was not found; the writers leave the town code
    // column out when it is 0.
    int codmun = 0, pais = 0;
};

// A country code above 0 decides for a foreign address: the city "Porto" with region "Norte"
// becomes "Porto - Norte", the state becomes "EX" and no town is looked up, so codmun stays 0.
// Otherwise city and state pass through unchanged and pais stays 0.
LugarSite lugarSite(const EnderecoSite& e, QHash<QString, int>* municipios)
{
    LugarSite l;
    if (e.pais > 0) {
        l.cidade = e.regiaoExterior.isEmpty() ? e.cidade : e.cidade + QStringLiteral(" - ") + e.regiaoExterior;
        l.uf = QStringLiteral("EX");
        l.pais = e.pais;
    } else {
        l.cidade = e.cidade;
        l.uf = e.uf;
        l.codmun = codigoMunicipioSite(e.uf, e.cidade, municipios);
    }
    return l;
}

// Zero counts as blank because CODMUN and PAIS hold 0 when nothing is known. The test is on the
// text, so a NUM of "0" is blank as well, while "00" is not.
bool vazioSite(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0");
}

using LinhaCliente = LinhaClienteSite;

// The current row of `q` by upper-case column name.
LinhaCliente linhaCliente(const QSqlQuery& q)
{
    LinhaCliente r;
    const QSqlRecord campos = q.record();
    // The rest of the code asks for columns by upper-case literals and QHash keys are
    // case-sensitive, so a name kept in another case would read as a null value.
    for (int i = 0; i < campos.count(); ++i)
        r.insert(campos.fieldName(i).toUpper(), q.value(i));
    return r;
}

// The first customer `onde` finds, in code order; empty when none.
LinhaCliente clienteAchado(db::Connection& c, const QString& onde, const QVariantList& valores)
{
    LinhaCliente r;
    QSqlQuery& q = c.select(kColunasCliente + onde, valores);
    if (q.next())
        r = linhaCliente(q);
    // The row is already copied into `r`, so the result can be released here, before the
    // connection's next statement.
    q.finish();
    return r;
}

// The stored address differs from the shop's (street, number or city).
bool enderecoDifere(const LinhaCliente& q, const EnderecoSite& e, const LugarSite& l)
{
    // A blank on either side is no difference: there is nothing to compare, or the blank is filled
    // by the caller. "Rua A" equals "RUA A", but a stored number "10" against "12" makes the
    // address differ.
    const auto difere = [&](const char* coluna, const QString& novo) {
        const QString antigo = q.value(QString::fromLatin1(coluna)).toString().trimmed();
        return !antigo.isEmpty() && !novo.isEmpty() && antigo.compare(novo, Qt::CaseInsensitive) != 0;
    };
    return difere("ENDERECO", e.endereco) || difere("NUM", e.numero) || difere("CIDADE", l.cidade);
}

// The delivery row of GravaEntregaSite, the town codes kept in `municipios` when given.
// A customer created just now has none to look for (`procura` false).
int gravaEntrega(db::Connection& c, const QString& codigo, const EnderecoSite& e, QHash<QString, int>* municipios,
                 bool procura = true);

} // namespace

GravacaoClienteSite GravaClienteSite(db::Connection& c, const ClienteSite& cli)
{
    // Lives for this one call, which still saves a lookup when the billing and the delivery
    // address are in the same town.
    QHash<QString, int> municipios;
    return GravaClienteSite(c, cli, [] { return Bib::ProximoCodigoCliente(); }, municipios);
}

GravacaoClienteSite GravaClienteSite(db::Connection& c, const ClienteSite& cli, const std::function<QString()>& novoCodigo,
                                     QHash<QString, int>& municipios)
{
    // The null pointer means that no row was read beforehand, so the lookup by document runs its
    // own query.
    return GravaClienteSite(c, cli, novoCodigo, municipios, nullptr);
}

QHash<QString, LinhaClienteSite> LeClientesSite(db::Connection& c, const QStringList& cgcs)
{
    QHash<QString, LinhaClienteSite> r;
    QStringList lista;
    for (const QString& cgc : cgcs)
        if (!r.contains(cgc)) {
            // The empty row put in first gives each value asked for an entry even when no customer
            // matches, and makes a repeated value drop out of `lista`.
            r.insert(cgc, {});
            lista << cgc;
        }
    // Blocks of one size, padded by repeating the last value, so that one text serves;
    // each value's rows come in the database's code order.
    constexpr qsizetype PorComando = 50;
    // With 120 values the blocks hold 50, 50 and 20; in the last one the 20th value fills the 30
    // places left. Each value takes two placeholders, its digits and its trimmed text, so each
    // statement has 100.
    for (qsizetype k = 0; k < lista.size(); k += PorComando) {
        const QStringList bloco = lista.mid(k, PorComando);
        QVariantList valores;
        for (qsizetype j = 0; j < PorComando; ++j) {
            const QString& cgc = bloco.at(std::min(j, bloco.size() - 1));
            valores << Bib::SoNumeros(cgc) << cgc.trimmed();
        }
        QSqlQuery& q = c.select(kColunasCliente + QStringLiteral(" where tipo='C' and cgc in (%1) order by codigo")
                                                      .arg(db::placeholders(valores.size())),
                                valores);
        // The first row of each value, its texts compared as the database's (case aside).
        QHash<QString, QStringList> porCgc;
        // Maps a stored CGC back to the values that asked for it, since "123.456.789-09" can match
        // a row by its digits or as typed. A value of plain digits lands twice under one key,
        // which does no harm because the second pass finds its row already filled.
        for (const QString& cgc : bloco) {
            porCgc[Bib::SoNumeros(cgc).toCaseFolded()] << cgc;
            porCgc[cgc.trimmed().toCaseFolded()] << cgc;
        }
        // Rows arrive in code order and a row is kept only where none stands yet, so the lowest
        // code wins, as in the single lookup of clienteAchado.
        while (q.next()) {
            const LinhaClienteSite linha = linhaCliente(q);
            for (const QString& cgc : porCgc.value(linha.value(QStringLiteral("CGC")).toString().toCaseFolded()))
                if (LinhaClienteSite& achado = r[cgc]; achado.isEmpty())
                    achado = linha;
        }
        q.finish();
    }
    return r;
}

GravacaoClienteSite GravaClienteSite(db::Connection& c, const ClienteSite& cli, const std::function<QString()>& novoCodigo,
                                     QHash<QString, int>& municipios, const LinhaClienteSite* achadoAntes)
{
    const QString digitos = Bib::SoNumeros(cli.cgc);
    // A CPF has 11 digits and a CNPJ 14, so fewer than 12 means a person. ErroDocumentoSite uses
    // the same limit, and the two must stay in step.
    const QString fj = digitos.size() < 12 ? QStringLiteral("F") : QStringLiteral("J");
    // Comes before any read or write, so a refused document leaves the database untouched and
    // takes no new code.
    if (const QString erro = ErroDocumentoSite(cli); !erro.isEmpty())
        throw std::invalid_argument(erro.toStdString());
    LinhaCliente q;
    // A row handed in is final even when empty: empty means that no customer exists and one is
    // created without asking again. It must therefore be current, which is why ClientesGravados
    // drops its rows for these digits at each run; otherwise a second order from a new customer
    // would create it twice. The search by names cuts both texts to their column widths, because
    // the stored values can be no longer.
    if (!digitos.isEmpty() && achadoAntes)
        q = *achadoAntes;
    else if (!digitos.isEmpty())
        q = clienteAchado(c, QStringLiteral(" where tipo='C' and cgc in (?, ?) order by codigo"), {digitos, cli.cgc.trimmed()});
    else if (cli.estrangeiro && !cli.inscr.isEmpty())
        q = clienteAchado(c, QStringLiteral(" where tipo='C' and inscr=? order by codigo"), {cli.inscr});
    else if (cli.buscaPorNomes)
        q = clienteAchado(c, QStringLiteral(" where tipo='C' and nome=? and contato=? order by codigo"),
                          {CortaColuna(QStringLiteral("CLIFORN"), QStringLiteral("NOME"), cli.nome),
                           CortaColuna(QStringLiteral("CLIFORN"), QStringLiteral("CONTATO"), cli.contato)});
    // A found row has its selected columns as keys even when their values are null, so an empty
    // hash can only mean that nothing was found.
    const bool achado = !q.isEmpty();
    const LugarSite lugar = lugarSite(cli.endereco, &municipios);
    const QDate hoje = QDate::currentDate();

    // The columns the shop gives.
    ColunasSite dados{{QStringLiteral("NOME"), cli.nome},
                      {QStringLiteral("RAZSOCIAL"), cli.nome},
                      {QStringLiteral("ENDERECO"), cli.endereco.endereco},
                      {QStringLiteral("NUM"), cli.endereco.numero}};
    // An empty contact, complement, INSCR or seller is left out of the list so that it cannot wipe
    // the stored one. District, city, postal code and state go in even when empty.
    if (!cli.contato.isEmpty())
        dados.push_back({QStringLiteral("CONTATO"), cli.contato});
    if (!cli.endereco.complemento.isEmpty())
        dados.push_back({QStringLiteral("COMPLEMENTO"), cli.endereco.complemento});
    // The document is stored as bare digits when it has any, the form the next lookup searches
    // for; one without digits is kept as trimmed text.
    dados.insert(dados.end(), {{QStringLiteral("BAIRRO"), cli.endereco.bairro},
                               {QStringLiteral("CIDADE"), lugar.cidade},
                               {QStringLiteral("CEP"), cli.endereco.cep},
                               {QStringLiteral("ESTADO"), lugar.uf},
                               {QStringLiteral("CGC"), digitos.isEmpty() ? cli.cgc.trimmed() : digitos}});
    if (!cli.semTelefones)
        dados.insert(dados.end(), {{QStringLiteral("TELRES"), cli.endereco.telefone},
                                   {QStringLiteral("CELULAR"), cli.celular},
                                   {QStringLiteral("EMAIL"), cli.email}});
    if (!cli.inscr.isEmpty())
        dados.push_back({QStringLiteral("INSCR"), cli.inscr});
    if (!cli.vendedor.isEmpty())
        dados.push_back({QStringLiteral("VENDEDOR"), cli.vendedor});
    if (lugar.codmun > 0)
        dados.push_back({QStringLiteral("CODMUN"), lugar.codmun});
    // Written even at 0, so a shop customer who moves from a foreign address to a Brazilian one
    // loses the old country code.
    dados.push_back({QStringLiteral("PAIS"), lugar.pais});

    GravacaoClienteSite r;
    if (!achado) {
        // The code is taken after the lookup has failed, so known customers use none up.
        r.codigo = novoCodigo();
        r.novo = true;
        r.nome = cli.nome;
        // These columns share no name with `dados`, and must not, since both lists go into one
        // insert. TIPO_CLI "S" sends later orders of this customer to the full update below, which
        // leaves DTCAD, FJ and OBS as set here.
        ColunasSite novo{{QStringLiteral("CODIGO"), r.codigo},
                         {QStringLiteral("TIPO"), QStringLiteral("C")},
                         {QStringLiteral("ATIVO"), QStringLiteral("S")},
                         {QStringLiteral("DTCAD"), Bib::DataHoraServidor().date()},
                         {QStringLiteral("FJ"), fj},
                         {QStringLiteral("TIPO_CLI"), QStringLiteral("S")},
                         {QStringLiteral("OBS"), !cli.obs.isEmpty() ? cli.obs
                                                                    : QStringLiteral("Código do Cliente no site: ") + cli.codigoSite},
                         {QStringLiteral("CADLOCAL"), QStringLiteral("S")},
                         {QStringLiteral("ESTRANGEIRO"), cli.estrangeiro},
                         {QStringLiteral("DTATUAL"), hoje}};
        novo.insert(novo.end(), dados.begin(), dados.end());
        InsereColunas(c, QStringLiteral("CLIFORN"), novo);
    } else {
        r.codigo = q.value(QStringLiteral("CODIGO")).toString();
        r.descn = q.value(QStringLiteral("DESCN")).toDouble();
        r.nome = q.value(QStringLiteral("NOME")).toString();
        const QString chave = QStringLiteral("tipo='C' and codigo=?");
        // The shop's own customer takes the new address in its main columns, so no differing
        // delivery row is needed and entregaDiferente stays 0.
        if (q.value(QStringLiteral("TIPO_CLI")).toString().trimmed() == QLatin1String("S")) {
            dados.push_back({QStringLiteral("CADLOCAL"), QStringLiteral("S")});
            dados.push_back({QStringLiteral("ESTRANGEIRO"), cli.estrangeiro});
            dados.push_back({QStringLiteral("DTATUAL"), hoje});
            AtualizaColunas(c, QStringLiteral("CLIFORN"), dados, chave, {r.codigo});
            r.nome = cli.nome;
        } else {
            // Someone else's customer: only what it lacks.
            ColunasSite vazias;
            // Example: a stored CODMUN of 0 takes the shop's code, while a stored district stays
            // whatever the shop sends. Each column in `dados` must also be in kColunasCliente: one
            // that is not selected would read as blank here and be overwritten.
            for (const auto& [coluna, valor] : dados)
                if (vazioSite(q.value(coluna)) && !vazioSite(valor)) {
                    vazias.push_back({coluna, valor});
                    if (coluna == QLatin1String("NOME"))
                        r.nome = valor.toString();
                }
            // DTATUAL moves only when a column was really filled.
            if (!vazias.empty()) {
                vazias.push_back({QStringLiteral("DTATUAL"), hoje});
                AtualizaColunas(c, QStringLiteral("CLIFORN"), vazias, chave, {r.codigo});
            }
            // Compares with the row as read, before the filling above; a column just filled was
            // blank then and so does not count as different.
            if (enderecoDifere(q, cli.endereco, lugar)) {
                // The parcel goes to the shop's address: to its contact when it names one.
                EnderecoSite e = cli.endereco;
                e.contato = cli.contato.isEmpty() ? cli.nome : cli.contato;
                r.entregaDiferente = gravaEntrega(c, r.codigo, e, &municipios);
                Bib::GravaLogUS(c, QStringLiteral("DifCliSite"), r.codigo, QString(), 0);
            }
        }
    }
    // A contact in the delivery address is what marks it as given. If its street is the one just
    // stored as differing, gravaEntrega finds that row and both fields hold the same NREG. A
    // customer created in this call has no rows yet, so the search is skipped.
    r.entrega = !cli.entrega.contato.isEmpty() ? gravaEntrega(c, r.codigo, cli.entrega, &municipios, !r.novo)
                                               : r.entregaDiferente;
    return r;
}

QString ErroDocumentoSite(const ClienteSite& cli)
{
    // Foreigners and customers without a document pass unchecked. Text without any digit does not:
    // it goes to the check as a person's document.
    if (cli.cgc.trimmed().isEmpty() || cli.estrangeiro)
        return {};
    const QString fj = Bib::SoNumeros(cli.cgc).size() < 12 ? QStringLiteral("F") : QStringLiteral("J");
    return Bib::ErroCNPJCPF(fj, cli.cgc, cli.endereco.uf);
}

int GravaEntregaSite(db::Connection& c, const QString& codigo, const EnderecoSite& e)
{
    return gravaEntrega(c, codigo, e, nullptr);
}

namespace {

int gravaEntrega(db::Connection& c, const QString& codigo, const EnderecoSite& e, QHash<QString, int>* municipios,
                 bool procura)
{
    if (procura) {
        // The min() gives one row even when nothing matches, then with a null value, which is what
        // the test below looks for. Among several matches the oldest number, the lowest NREG, is
        // used. The street is cut to 70 characters for the comparison, so longer streets alike up
        // to there share a row.
        const QVariant achado = c.scalar(QStringLiteral("select min(nreg) from entrega where codigo=? and tipo='C' and ende=?"),
                                         {codigo, e.endereco.left(70)});
        if (!achado.isNull())
            return achado.toInt();
    }
    // The town is resolved only once a row has to be inserted; a reused row costs no town lookup.
    const LugarSite lugar = lugarSite(e, municipios);
    ColunasSite colunas{{QStringLiteral("CODIGO"), codigo},
                        {QStringLiteral("TIPO"), QStringLiteral("C")},
                        {QStringLiteral("CONTATOE"), e.contato},
                        {QStringLiteral("ENDE"), e.endereco}};
    if (!e.numero.isEmpty())
        colunas.push_back({QStringLiteral("NUME"), e.numero});
    if (!e.complemento.isEmpty())
        colunas.push_back({QStringLiteral("COMPLE"), e.complemento});
    colunas.insert(colunas.end(), {{QStringLiteral("BAIRROE"), e.bairro},
                                   {QStringLiteral("CIDE"), lugar.cidade},
                                   {QStringLiteral("CEPE"), e.cep},
                                   {QStringLiteral("UFE"), lugar.uf},
                                   {QStringLiteral("TELE"), e.telefone},
                                   {QStringLiteral("PAISE"), lugar.pais}});
    if (lugar.codmun > 0)
        colunas.push_back({QStringLiteral("CODMUNE"), lugar.codmun});
    // Naming NREG makes the insert answer the new row's number, which the order then refers to.
    return InsereColunas(c, QStringLiteral("ENTREGA"), colunas, QStringLiteral("NREG")).toInt();
}

} // namespace

} // namespace nvx::exchange::webshop
