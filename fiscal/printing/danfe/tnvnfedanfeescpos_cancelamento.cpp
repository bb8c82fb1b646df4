// The cancellation receipt's own blocks: the document and its event, the
// event's text, and the framed QR code with the protocol.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/printing/danfe/formatosrecibo.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"
#include "fiscal/printing/posprinter/textoliteral.h"

namespace nvx::danfe {

using namespace nfe;
using posprinter::textoLiteral;

// Writes the document's identification first and then the event as a table of label and value. It
// is called only when an event for this document's key was found.
void TNvNFeDANFeESCPOS::Evento(Recibo& r, const TInfEventoCollectionItem& evento) const
{
    const TNFe& NFe = r.nfe;
    r.linhas << QStringLiteral("</fn></ce><n>Nota Fiscal para Consumidor Final</n>");
    // Both numbers are padded with zeros on the left: number 1234 and series 1 read "000001234"
    // and "001".
    r.linhas << QStringLiteral("Número: ") + QString::number(NFe.Ide.nNF).rightJustified(9, QLatin1Char('0')) +
                    QStringLiteral(" Série: ") + QString::number(NFe.Ide.serie).rightJustified(3, QLatin1Char('0'));
    r.linhas << QStringLiteral("Emissão: ") + DataHoraRecibo(NFe.Ide.dEmi) + QStringLiteral("</n>");
    if (positivo(NFe.Total.ICMSTot.vNF))
        r.linhas << QStringLiteral("Valor Documento: R$ ") + DinheiroRecibo(NFe.Total.ICMSTot.vNF) +
                        QStringLiteral("</n>");
    r.linhas << QString();
    r.linhas << r.c + QStringLiteral("CHAVE ACESSO");
    r.linhas << textoLiteral(FormatarChaveAcesso(ChaveRecibo(NFe)));
    r.linhas << QStringLiteral("</linha_simples>");
    r.linhas << QStringLiteral("</fn><n>EVENTO</n>");

    // Two sources feed the table: what the event declared, and what came back on its registration.
    // The environment, status, protocol and registration time are taken from the second.
    const TInfEvento& inf = evento.InfEvento;
    const TRetInfEvento& ret = evento.RetInfEvento;
    const std::pair<const char*, QString> campos[] = {
        {"Evento:", inf.TipoEvento()},
        {"Descrição:", inf.DescEvento()},
        {"Orgão:", QString::number(inf.cOrgao())},
        {"Ambiente:", ret.tpAmb == taHomologacao ? QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")
                                                 : QStringLiteral("PRODUCAO")},
        {"Emissão:", DataHoraRecibo(inf.dhEvento)},
        {"Sequencia:", QString::number(inf.nSeqEvento)},
        {"Versão:", inf.versaoEvento},
        {"Status:", ret.xMotivo},
        {"Protocolo:", ret.nProt},
        {"Registro:", DataHoraRecibo(ret.dhRegEvento)},
    };
    // Only the first row carries the font and alignment tags; the others rely on them staying in
    // force, so a new first row needs no change here.
    bool primeiro = true;
    for (const auto& [rotulo, valor] : campos) {
        // The longest labels have 10 characters, so a width of 11 keeps a blank before the value.
        // Decoding comes before padding so that "Descrição:" counts as 10 characters and not as
        // its 12 UTF-8 bytes.
        r.linhas << (primeiro ? QStringLiteral("</fn></ae>") : QString()) +
                        PreencheDireita(QString::fromUtf8(rotulo), 11) + textoLiteral(valor);
        primeiro = false;
    }
    r.linhas << QStringLiteral("</linha_simples>");
}

// Prints the justification or, when that is blank, the correction text. With neither it returns
// before adding anything, so no heading or rule is left without text.
void TNvNFeDANFeESCPOS::TextoEvento(Recibo& r, const TInfEventoCollectionItem& evento) const
{
    const TDetEvento& det = evento.InfEvento.detEvento;
    QString titulo;
    QString texto;
    if (!det.xJust.trimmed().isEmpty()) {
        titulo = QStringLiteral("JUSTIFICATIVA");
        texto = det.xJust;
    } else if (!det.xCorrecao.trimmed().isEmpty()) {
        titulo = QStringLiteral("CORREÇÃO");
        texto = det.xCorrecao;
    } else {
        return;
    }
    r.linhas << QStringLiteral("</linha_simples>");
    r.linhas << QStringLiteral("</fn></ce><n>") + titulo + QStringLiteral("</n>");
    r.linhas << QStringLiteral("</fn></ae>") + textoLiteral(texto);
}

void TNvNFeDANFeESCPOS::BlocoQRCode(Recibo& r) const
{
    // This is the authorisation of the document itself, not the event's protocol, which Evento
    // prints. Its date is added only when filled, and the line is printed even if both are
    // missing.
    const TProcNFe& p = r.nfe.procNFe;
    r.linhas << QStringLiteral("</fn></linha_simples>");
    r.linhas << QStringLiteral("</ce>Consulta via leitor de QR Code");
    r.linhas << LinhaQRCode(r);
    r.linhas << r.c + QStringLiteral("Protocolo de Autorização");
    QString protocolo = p.nProt.trimmed();
    if (!p.dhRecbto.isZero())
        protocolo += QLatin1Char(' ') + DataHoraRecibo(p.dhRecbto);
    r.linhas << r.c + textoLiteral(protocolo) + QStringLiteral("</fn>");
    r.linhas << QStringLiteral("</linha_simples>");
}

} // namespace nvx::danfe
