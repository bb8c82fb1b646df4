/*
 * Looks up an address by postal code over HTTPS and accepts it only after checking its state and
 * city code. The checks run in sequence, the database query last, and the first that fails ends
 * the lookup with false. The answer is gathered in a local record and copied to the caller at the
 * end, so a failed lookup leaves the caller's address as it was.
 */
#include "exchange/buscacep.h"
#include "core/bib/bib_estados.h"
#include "core/bib/bib_textos.h"
#include "exchange/suppliers/documentojson.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/net/httpsclient.h"


namespace nvx::exchange {

namespace {

const QString kServicoPadrao = QStringLiteral("https://viacep.com.br/ws/{cep}/json/");

// A text of the answer, cut to `largura` characters.
QString textoCEP(const ListaJson& o, const char* chave, int largura)
{
    return DocumentoJson::DefaultStrValue(o.SearchByKey(QLatin1String(chave)), QString()).left(largura);
}

} // namespace

bool BuscaCEP(db::Connection& c, const QString& cep, EnderecoCEP& endereco)
{
    const QString digitos = Bib::SoNumeros(cep);
    if (digitos.size() != 8)
        return false;
    const QString servico = installSettings().value(QStringLiteral("CEP/Servico"), kServicoPadrao);
    bool okTempo = false;
    long tempo = installSettings().value(QStringLiteral("CEP/TempoLimite")).toLong(&okTempo);
    // A missing, unreadable, zero or negative setting falls back to 10 seconds.
    if (!okTempo || tempo <= 0)
        tempo = 10;
    try {
        net::HttpsClient http;
        net::RespostaHttp resposta;
        if (!http.requisita("GET", QString(servico).replace(QStringLiteral("{cep}"), digitos),
                            {{"Accept", "application/json"}}, QByteArray(), resposta, nullptr, -1, tempo)
            || resposta.status != 200)
            return false;
        DocumentoJson doc;
        doc.setString(resposta.corpo);
        if (!doc.raiz().ehObjeto())
            return false;
        const ListaJson& o = doc.lista();
        EnderecoCEP e;
        e.Endereco = textoCEP(o, "logradouro", 70);
        e.Complemento = textoCEP(o, "complemento", 100);
        e.Bairro = textoCEP(o, "bairro", 50);
        e.Cidade = textoCEP(o, "localidade", 50);
        // Put in upper case before the state check and the search in MUNICIPIOS, which both use
        // it.
        e.UF = textoCEP(o, "uf", 2).toUpper();
        e.DDD = textoCEP(o, "ddd", 3);
        // The state and the city code go to the party row and its fiscal documents:
        // only a real state and a municipality of it are taken.
        if (!Bib::EstadoBrasileiro(e.UF))
            return false;
        const QString ibge = DocumentoJson::DefaultStrValue(o.SearchByKey(QStringLiteral("ibge")), QString());
        bool numero = false;
        e.CodMUN = ibge.toInt(&numero);
        // The city must belong to the state given: a valid code paired with another state finds no
        // row.
        if (!numero || e.CodMUN <= 0
            || c.scalar(QStringLiteral("select count(*) from municipios where codmun=? and uf=?"), {e.CodMUN, e.UF})
                       .toInt()
                   == 0)
            return false;
        endereco = e;
        return true;
    } catch (const std::exception&) {
        // Covers the request, the JSON parsing and the query alike, so a database failure also
        // answers false.
        return false;
    }
}

} // namespace nvx::exchange
