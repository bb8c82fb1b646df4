/*
 * Rebuilds the Eventos table from the current event list, one row per event, and leaves it open
 * and empty when there is no list. Each row joins three sources: the event as sent, the
 * authority's reply to it, and the document details read out of the access key. The text fields
 * then depend on the event type: a correction letter fills its conditions and correction, with
 * line breaks put in for printing, and other types fill the justification.
 */
#include "fiscal/printing/danfe/tnvnfefrclass.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/printing/danfe/camposdanfe.h"
#include "fiscal/printing/danfe/textoevento.h"
#include "platform/db/memdataset.h"

#include <QDateTime>

namespace nvx::danfe {

using namespace nfe;

namespace {

// A moment of the event, or nothing when it was never given.
QVariant Momento(const TDateTime& dataHora)
{
    // A null value leaves the field without a date, instead of printing the zero date.
    return dataHora.isZero() ? QVariant() : QVariant(dataHora.toDateTime());
}

} // namespace

void TNvNFeFRClass::CarregaEventos()
{
    db::MemDataSet& ds = Tabela(Eventos);
    // The table is closed and its old fields dropped before they are defined again, so a second
    // print does not add the same fields twice.
    ds.close();
    ds.clearFields();
    for (const CampoDanfe& c : CamposEventos())
        ds.addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    ds.createDataSet();
    if (!eventoNFe_)
        return;
    // Without a linked component there are no settings to read, and "|" serves as the marker.
    const QString quebra =
        owner_->NvNFe() ? owner_->NvNFe()->Configuracoes().WebServices().QuebradeLinha : QStringLiteral("|");
    for (int i = 0; i < eventoNFe_->Evento.Count(); ++i) {
        const TInfEventoCollectionItem& item = eventoNFe_->Evento.Items(i);
        const TInfEvento& ev = item.InfEvento;
        const TRetInfEvento& ret = item.RetInfEvento;
        const ChaveEvento chave(ev.chNFe);
        ds.append();
        ds["DescricaoTipoEvento"] = TInfEvento::DescricaoTipoEvento(ev.tpEvento);
        ds["Modelo"] = chave.Modelo();
        ds["Serie"] = chave.Serie();
        ds["Numero"] = chave.Numero();
        ds["MesAno"] = chave.MesAno();
        ds["Barras"] = ev.chNFe;
        ds["ChaveAcesso"] = FormatarChaveAcesso(ev.chNFe);
        ds["cOrgao"] = ev.cOrgao();
        ds["tpAmb"] = TextoAmbiente(ev.tpAmb);
        ds["dhEvento"] = Momento(ev.dhEvento);
        ds["TipoEvento"] = CodigoEvento(ev);
        ds["DescEvento"] = ev.DescEvento();
        ds["nSeqEvento"] = ev.nSeqEvento;
        ds["versaoEvento"] = ev.versaoEvento;
        ds["cStat"] = ret.cStat;
        ds["xMotivo"] = ret.xMotivo;
        ds["nProt"] = ret.nProt;
        ds["dhRegEvento"] = Momento(ret.dhRegEvento);
        if (ev.tpEvento == teCCe) {
            QString condicoes = ev.detEvento.xCondUso();
            // Each clause gets its own line: "com: I - a; II - b" becomes "com:", " I - a;" and "
            // II - b", parted by CR.
            condicoes.replace(QStringLiteral("com: I"), QStringLiteral("com:\r I"));
            condicoes.replace(QLatin1Char(';'), QStringLiteral(";\r"));
            ds["xCondUso"] = condicoes;
            QString correcao = ev.detEvento.xCorrecao;
            // An empty search text would match between all the characters and put a CR at each, so
            // an empty marker leaves the correction as it is.
            if (!quebra.isEmpty())
                correcao.replace(quebra, QStringLiteral("\r"));
            ds["xCorrecao"] = correcao;
        } else {
            ds["xJust"] = ev.detEvento.xJust;
        }
        ds.post();
    }
}

} // namespace nvx::danfe
