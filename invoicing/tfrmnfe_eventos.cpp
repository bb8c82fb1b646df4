// The changes to documents already issued: the correction letter and the
// cancellation events, the voiding of a range of numbers never used, and the consult
// of a document's current status at the authority with the words the screens store.
#include "invoicing/tfrmnfe.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnfeconsulta.h"
#include "fiscal/nfe_services/tnfeenvevento.h"
#include "fiscal/nfe_services/tnfeinutilizacao.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "fiscal/printing/danfe/situacoesdocumento.h"
#include "invoicing/arquivosfiscais.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "platform/base/utf8.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QFileInfo>

#include <stdexcept>

namespace nvx::invoicing {

namespace {

// Registers events against issued NF-e documents, voids number ranges and asks the authority for a
// document's status, all through the shared component NvNFe. The two event methods take the same
// path: check the text, load the document's XML, fill a single event with NovoEvento, send it with
// EnviaLote, rename the event file and print. They raise their failures as exceptions, while
// InutilizarNFe and ConsultarNFe mostly show a message and return false or a status text. The
// folder in caminhoXML follows the date last given to DefineCaminho or ConfiguraNFe, so one of
// them has to run before it is read.
const QString kTituloEvento = QStringLiteral("Nota Fiscal Eletrônica");
const QString kAtencaoEvento = QStringLiteral("Atenção!");

[[noreturn]] void FalhaEvento(const QString& texto)
{
    // toStdString gives UTF-8, which is why the handlers here decode what() with fromUtf8; another
    // encoding would break the accents in the messages.
    throw std::runtime_error(texto.toStdString());
}

// The texts the event schemas accept: checked here, so that nothing is sent the
// authority would refuse for its length.
void ConfereTexto(const QString& texto, int minimo, int maximo, const QString& nome)
{
    // Surrounding blanks do not count, so fourteen letters padded with spaces still fail a minimum
    // of 15. The event methods also send the trimmed text, so the length checked is the length
    // sent.
    const qsizetype n = texto.trimmed().size();
    if (n < minimo)
        FalhaEvento(QStringLiteral("Informe ") + nome + QStringLiteral(" com no mínimo ") + QString::number(minimo)
                    + QStringLiteral(" caracteres."));
    if (n > maximo)
        FalhaEvento(QStringLiteral("Informe ") + nome + QStringLiteral(" com no máximo ") + QString::number(maximo)
                    + QStringLiteral(" caracteres."));
}

// The lines of a batch the authority did not process, after the caller's heading.
QString LinhasLote(nfe::TNvNFe& c, const QString& excecao)
{
    nfe::TNFeEnvEvento& env = c.WebServices().EnvEvento();
    // The authority's own reason wins; the exception text is used only when no reason came back.
    const QString motivo = env.xMotivo.isEmpty() ? excecao : env.xMotivo;
    return QString::number(env.idLote) + QStringLiteral("\r\n") + QStringLiteral("Ambiente: ")
        + QString::number(env.TpAmb == nfe::taProducao ? 1 : 2) + QStringLiteral("\r\n") + QStringLiteral("Orgao: ")
        + QString::number(env.EventoRetorno().cOrgao) + QStringLiteral("\r\n") + QStringLiteral("\r\n")
        + QStringLiteral("Status: ") + QString::number(env.cStat) + QStringLiteral("\r\n") + QStringLiteral("Motivo: ")
        + motivo;
}

// One event of the key in an empty list, dated by the server's clock.
nfe::TInfEvento& NovoEvento(nfe::TNvNFe& c, const QString& chave, const QString& cnpj, nfe::TdfTpEvento tipo)
{
    // The component keeps its event list between calls, so it is emptied first: the batch then
    // holds one event, and the first result read by EnviaLote belongs to it. The reference
    // returned points into that list, and the caller completes the event in place before sending.
    c.EventoNFe().Evento.Clear();
    c.EventoNFe().idLote = 1;
    nfe::TInfEvento& ev = c.EventoNFe().Evento.New().InfEvento;
    ev.chNFe = chave;
    ev.CNPJ = cnpj;
    ev.dhEvento = nfe::TDateTime::fromDateTime(core::agoraServidor());
    ev.tpEvento = tipo;
    return ev;
}

// Sends the batch of the loaded event: the first result, or the batch's failure
// raised with `cabecalho` + its lines.
const nfe::TRetInfEvento& EnviaLote(nfe::TNvNFe& c, const QString& cabecalho)
{
    QString excecao;
    bool ok = false;
    try {
        // The exception is held back rather than passed on, so that its text can be joined to the
        // batch lines in one message.
        ok = c.EnviarEvento(1);
    } catch (const std::exception& e) {
        excecao = QString::fromUtf8(e.what());
    }
    nfe::TRetEventoNFe& ret = c.WebServices().EnvEvento().EventoRetorno();
    // A false return, an exception and a reply without results all end here, so the caller always
    // receives an existing first result. It is a reference into the component's reply, to be read
    // before the component is used for another send.
    if (!ok || ret.retEvento.Count() == 0)
        FalhaEvento(cabecalho + LinhasLote(c, excecao));
    return ret.retEvento[0];
}

// Renames the component's event file (any case of its extension) to `destino`.
bool RenomeiaEvento(const QString& origem, const QString& destino)
{
    const QString achado = AchaArquivo(origem);
    // A missing file and a failed rename both give false; the callers report them alike.
    return !achado.isEmpty() && RenomeiaArquivo(achado, destino);
}

} // namespace

// Exact codes are settled by the switch first, and only the remaining ones reach the cancelled and
// denied tests. The returned words are a contract: InutilizarNFe compares the result with
// "Inutilizada", so changing a word here changes what is accepted there.
QString TFrmNFE::AchaStatusNfe(int Status, const QString& MsgRetorno)
{
    switch (Status) {
    case 100:
    case 150:
        return QStringLiteral("Autorizada");
    case 102:
    case 206:
    case 256:
    case 563:
        return QStringLiteral("Inutilizada");
    case 656:
        return QStringLiteral("Consumido Indevido. Aguarde 1 hora e tente novamente");
    case 217:
        return QStringLiteral("Inexistente");
    default:
        break;
    }
    // The shared tests of the danfe code are widened here by single codes: 218 and 420 also read
    // as cancelled, and 205 below as denied.
    if (danfe::StatusCancelado(Status) || Status == 218 || Status == 420)
        return QStringLiteral("Cancelada");
    if (danfe::StatusDenegado(Status) || Status == 205)
        return QStringLiteral("Denegada");
    // Anything else is no word about the document: the callers treat it as an error.
    return QStringLiteral("Erro - ") + QString::number(Status) + QLatin1Char(' ') + MsgRetorno;
}

// Tries three sources in turn: the open invoice row, the nfiscal table, and today's date by the
// server. The result decides in which folder the document's XML is looked for, so a wrong date
// shows up as a file not found.
QDate TFrmNFE::EmissaoDoDocumento(const QString& XML)
{
    // The invoice row the calling screen positioned, when it is this document's.
    db::Query& nf = core::DM->NF;
    if (nf.active() && !nf.isEmpty()) {
        const db::Field* xml = nf.findField(QStringLiteral("XML"));
        const db::Field* data = nf.findField(QStringLiteral("DTEMISSAO"));
        // Both names are reduced to their key before comparing, so the row matches by document and
        // not by the exact file name.
        if (xml && data && ChaveDoNome(xml->asString().trimmed()) == ChaveDoNome(XML))
            return data->asDate();
    }
    // Should several rows carry the same XML name, the one with the highest nped comes first.
    const QDate d = db::Field::toDate(core::DM->connection().scalar(
        QStringLiteral("select dtemissao from nfiscal where xml=? order by nped desc"), {XML}));
    // No matching row or an empty date gives an invalid QDate, which is replaced by today.
    return d.isValid() ? d : core::agoraServidor().date();
}

bool TFrmNFE::EvCartaCorrecao(const QString& XML, const QString& NF, const QString& nSeq, const QString& Correcao)
{
    Q_UNUSED(NF)
    const QString chave = ChaveDoNome(XML);
    // The access key has fixed positions, counted from zero: 6 to 19 the CNPJ, 20 and 21 the
    // model, 22 to 24 the series, 25 to 33 the number.
    const QString cnpj = chave.mid(6, 14);
    bool numero = false;
    // Blank or non-numeric text leaves numero false and is refused along with values such as 0 or
    // 21; " 3 " is accepted as 3.
    const int seq = nSeq.trimmed().toInt(&numero);
    if (!numero || seq < 1 || seq > 20)
        FalhaEvento(QStringLiteral("A sequência da carta de correção deve estar entre 1 e 20."));
    ConfereTexto(Correcao, 15, 1000, QStringLiteral("a correção"));
    Conecta();
    // The document must be there before anything is sent.
    DefineCaminho(EmissaoDoDocumento(XML));
    const QString origem = AchaArquivo(caminhoXML + QLatin1Char('/') + XML);
    // Loading only proves that the document exists and is readable. The event itself needs just
    // the key, so the list is cleared again below.
    if (origem.isEmpty() || !NvNFe->NotasFiscais().LoadFromFile(origem))
        FalhaEvento(QStringLiteral("Arquivo XML não encontrado: ") + caminhoXML + QLatin1Char('/') + XML);
    // From here on today's date applies instead of the emission date. The event file is therefore
    // looked for in caminhoXML as it stands after this call, and the print below is given today's
    // date as well.
    ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("CCE"), core::agoraServidor().date());
    NvNFe->NotasFiscais().Clear();
    nfe::TInfEvento& ev = NovoEvento(*NvNFe, chave, cnpj, nfe::teCCe);
    ev.nSeqEvento = seq;
    ev.detEvento.xCorrecao = Correcao.trimmed();
    ev.detEvento.SetxCondUso(QString()); // the fixed conditions-of-use text
    const QString base = BaseCartaCorrecao(chave, seq);
    const nfe::TRetInfEvento& r = EnviaLote(*NvNFe, u8("Ocorreram erros ao enviar a Carta de Correção:\r\nLote: "));
    // Two codes count as registered for a correction letter, while EvCancelaNFe accepts 135 alone.
    if (r.cStat != 135 && r.cStat != 136)
        FalhaEvento(u8("Ocorreu o seguinte erro ao enviar a carta de correção:\r\nCódigo:%1\r\nMotivo: %2")
                        .arg(r.cStat)
                        .arg(r.xMotivo));
    const QString pasta = caminhoXML + QLatin1Char('/');
    // The letter is already registered at this point, so a failure here concerns only the local
    // file, and the message says so. The rename must come before the print, which finds the event
    // by its base name.
    if (!RenomeiaEvento(pasta + ArquivoEventoComponente(QStringLiteral("110110"), chave, seq),
                        pasta + base + QStringLiteral(".XML")))
        FalhaEvento(u8("Carta de correção registrada, mas o arquivo do evento não foi gravado: ") + base);
    // The print reloads the renamed event, writes its PDF under the base name and prints it.
    ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Carta"), base, core::agoraServidor().date());
    ui::ui().message(kTituloEvento, u8("Carta de correção registrada. Envie o email."), ui::Icon::Information);
    return true;
}

// Returns true or raises; there is no false result. The authorization protocol required by the
// event is taken from the stored XML, so the file must be found and loaded before the event can be
// built.
bool TFrmNFE::EvCancelaNFe(int NPed, const QString& XML, const QString& NF, const QString& Motivo)
{
    Q_UNUSED(NF)
    ConfereTexto(Motivo, 15, 255, QStringLiteral("o motivo do cancelamento"));
    const QDate emissao = EmissaoDoDocumento(XML);
    const QString chave = ChaveDoNome(XML);
    const QString cnpj = chave.mid(6, 14);
    // With "001" and "000001234" in the key, these give series 1 and number 1234, used only for
    // the NFC-e cancellation slip.
    const int serie = chave.mid(22, 3).toInt();
    const int numero = chave.mid(25, 9).toInt();
    // The file name begins with the key, so the model sits at the same position: "55" selects NE
    // and other values are handled as NC.
    const QString tpnf = XML.mid(20, 2) == QLatin1String("55") ? QStringLiteral("NE") : QStringLiteral("NC");
    // The emission date leads to the folder where the document was stored; caminhoXML is read
    // right after, so this call cannot move below it.
    ConfiguraNFe(tpnf, QStringLiteral("Canc"), emissao);
    const QString pasta = caminhoXML + QLatin1Char('/');
    const QString arquivo = AchaArquivo(pasta + XML);
    NvNFe->NotasFiscais().Clear();
    if (arquivo.isEmpty() || !NvNFe->NotasFiscais().LoadFromFile(arquivo) || NvNFe->NotasFiscais().Count() == 0)
        FalhaEvento(QStringLiteral("Arquivo XML não encontrado: ") + pasta + XML);
    const QString protocolo = NvNFe->NotasFiscais()[0].NFe().procNFe.nProt;
    nfe::TInfEvento& ev = NovoEvento(*NvNFe, chave, cnpj, nfe::teCancelamento);
    ev.detEvento.nProt = protocolo;
    ev.detEvento.xJust = Motivo.trimmed();
    const QString base = BaseCancelamento(chave);
    const nfe::TRetInfEvento& r = EnviaLote(*NvNFe, u8("Ocorreram erros ao tentar efetuar o cancelamento:\r\nLote: "));
    if (r.cStat != 135)
        FalhaEvento(u8("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo:%1\r\nMotivo: %2")
                        .arg(r.cStat)
                        .arg(r.xMotivo));
    // The reply is only a reference into the component, so its date and protocol are copied before
    // the file and print steps.
    const QDateTime registro = r.dhRegEvento.toDateTime();
    const QString nProt = r.nProt;
    // The authority has already cancelled the document here; an error from this step must not be
    // taken as a refusal. The sequence in the file name is fixed at 1.
    if (!RenomeiaEvento(pasta + ArquivoEventoComponente(QStringLiteral("110111"), chave, 1),
                        pasta + base + QStringLiteral(".XML")))
        FalhaEvento(u8("Nota cancelada na SEFAZ, mas o arquivo do evento não foi gravado: ") + base);
    // The NFC-e slip is built from the values gathered above, while the NF-e print starts from the
    // renamed event file.
    if (tpnf == QLatin1String("NC"))
        ImprimeCupomCancNFCe(serie, numero, registro, QString::number(NPed), chave, nProt);
    else
        ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Cancelamento"), base, emissao);
    ui::ui().message(kTituloEvento, QStringLiteral("Nota Fiscal cancelada com sucesso!"), ui::Icon::Information);
    return true;
}

// Works in two stages: the authority voids the range, then the database records it. Refusals
// before the second stage leave the tables untouched; a failure in the second has its own message,
// because the voiding already stands.
bool TFrmNFE::InutilizarNFe(const QString& Emitente, const QString& Motivo, const QString& Serie, int Ano, int Modelo,
                            int NInicio, int NFinal)
{
    const auto recusa = [](const QString& texto) {
        ui::ui().message(kTituloEvento, texto, ui::Icon::Error);
        return false;
    };
    bool numero = false;
    // The number goes to the service, but the trimmed text goes to the tables: "001" is sent as 1
    // and stored and matched as "001".
    const int serie = Serie.trimmed().toInt(&numero);
    if (!numero || serie < 0 || serie > 999)
        return recusa(u8("Série inválida para a inutilização: ") + Serie);
    // A single number is a valid range, such as 15 to 15. The upper limit of nine digits also
    // keeps the int loop below from overflowing.
    if (NInicio < 1 || NFinal < NInicio || NFinal > 999999999)
        return recusa(u8("Faixa de numeração inválida para a inutilização: ") + QString::number(NInicio)
                      + QStringLiteral(" a ") + QString::number(NFinal));
    const QString tpnf = Modelo == 65 ? QStringLiteral("NC") : QStringLiteral("NE");
    const QString erro = u8("Erro na inutilização da(s) nota(s).\rRejeição: ");
    Conecta();
    db::Connection& c = core::DM->connection();
    const QString filial = core::principal().vFilial;
    try {
        ConfereTexto(Motivo, 15, 255, QStringLiteral("o motivo da inutilização"));
        // A simulation skips the authority and only writes the tables. It is refused outside
        // homologation, where numbers would be marked as voided locally without the authority
        // knowing.
        const bool simulada = SimulacaoNFe(c);
        if (simulada && !EmpresaNFe::Le(c, filial).homologacao)
            return recusa(erro + u8("A simulação de NF-e (BASE.SIMULANFE) só é permitida em ambiente de homologação."));
        if (!simulada) {
            ConfiguraNFe(tpnf, QStringLiteral("Inutilizar"), core::agoraServidor().date());
            nfe::TNFeInutilizacao& inu = NvNFe->WebServices().Inutilizacao();
            // The component may still hold an earlier reply; after this reset, zero means that no
            // answer arrived.
            inu.cStat = 0;
            inu.xMotivo.clear();
            core::Ampulheta ampulheta;
            try {
                NvNFe->WebServices().Inutiliza(Emitente, Motivo, Ano, Modelo, serie, NInicio, NFinal);
            } catch (const std::exception& e) {
                // Without an answer of the authority the exception is the reason.
                if (inu.cStat == 0)
                    return recusa(erro + QString::fromUtf8(e.what()));
            }
            // The test goes by the word, so 102, 206, 256 and 563 all pass and lead to the local
            // recording.
            if (AchaStatusNfe(inu.cStat, inu.xMotivo) != QLatin1String("Inutilizada"))
                return recusa(erro + QString::number(inu.cStat) + QStringLiteral("\r") + QStringLiteral("Motivo: ")
                              + inu.xMotivo);
        }
    } catch (const std::exception& e) {
        return recusa(erro + QString::fromUtf8(e.what()));
    }
    try {
        const QDate hoje = core::agoraServidor().date();
        // The rows and the counter are committed together. For 120 to 123, four rows are inserted
        // and a counter at 119 moves to 123, while one already at 130 stays.
        db::Transaction t(c);
        for (int nf = NInicio; nf <= NFinal; ++nf)
            c.exec(QStringLiteral("insert into nfinutil (filial, nf, serie, dtemissao, status, es, tipo, cliforn)"
                                  " values (?,?,?,?,?,?,?,?)"),
                   {filial, nf, Serie.trimmed(), hoje, QStringLiteral("I"), QStringLiteral("S"), QStringLiteral("X"),
                    filial});
        // Only ever forward: another workstation may have moved it further meanwhile.
        c.exec(QStringLiteral("update ctrdfe set numero=? where filial=? and tpnf=? and serie=? and numero<?"),
               {NFinal, filial, tpnf, Serie.trimmed(), NFinal});
        t.commit();
    } catch (const std::exception&) {
        return recusa(u8("Inutilização realizada, porém houve erro na gravação na base de dados."));
    }
    ui::ui().message(kTituloEvento, u8("Numeração inutilizada com sucesso!"), ui::Icon::Information);
    return true;
}

// Returns a word of AchaStatusNfe or a text saying why there is none, so callers must compare the
// text. Rotina does not alter the query, only the messages shown and the answer given for status
// 526.
QString TFrmNFE::ConsultarNFe(const QDate& DtEmissao, const QString& XML, const QString& Rotina, const QString& Tpnf)
{
    if (XML.trimmed().isEmpty()) {
        ui::ui().message(kTituloEvento, QStringLiteral("Falta XML na Nota Fiscal. Verifique"), ui::Icon::Error);
        return u8("Erro - NFe não carregada");
    }
    if (!StatusServicoNFe(Tpnf)) {
        ui::ui().message(kTituloEvento, u8("Serviço indisponível. Verifique a conexão com a internet."),
                         ui::Icon::Error);
        return u8("Erro - Serviço indisponível");
    }
    QString caminho;
    try {
        Conecta();
        // The path is built here without caminhoXML, from the month of issue: 15 March 2024 gives
        // the subfolder 202403. Failures to connect or read the settings are reported below as a
        // missing file.
        caminho = AchaArquivo(PastaNotasFiscais(EmpresaNFe::Le(core::DM->connection(), core::principal().vFilial).dirnfe,
                                                configuracao_->PastaPrograma())
                              + QLatin1Char('/') + DtEmissao.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/') + XML);
    } catch (const std::exception&) {
        caminho.clear();
    }
    if (caminho.isEmpty()) {
        ui::ui().message(kTituloEvento, u8("Arquivo XML não encontrado. Verifique"), ui::Icon::Error);
        return u8("Erro - NFe não carregada");
    }
    core::Ampulheta ampulheta;
    try {
        ConfiguraNFe(Tpnf, QStringLiteral("Nota"), DtEmissao);
        NvNFe->NotasFiscais().Clear();
        if (!NvNFe->NotasFiscais().LoadFromFile(caminho) || NvNFe->NotasFiscais().Count() == 0)
            throw std::runtime_error("");
    } catch (const std::exception&) {
        // The hourglass would otherwise last until the method returns, so it is switched off
        // before a message waits for the user.
        ampulheta.desliga();
        ui::ui().message(kTituloEvento, u8("Não foi possível carregar a nota fiscal eletrônica"), ui::Icon::Error);
        return u8("Erro - NFe não carregada");
    }
    nfe::TNFeConsulta& consulta = NvNFe->WebServices().Consulta();
    int status = 0;
    QString motivo;
    // Cleared so that the zero test after the query means no reply, and not the status of a
    // document consulted earlier.
    consulta.cStat = 0;
    consulta.XMotivo.clear();
    try {
        NvNFe->Consultar();
    } catch (const std::exception&) {
        // A reply read before the failure still says where the document stands.
    }
    status = consulta.cStat;
    motivo = consulta.XMotivo;
    ampulheta.desliga();
    if (status == 0) {
        ui::ui().message(kTituloEvento, u8("Erro ao consultar a nota fiscal eletrônica."), ui::Icon::Error);
        return QStringLiteral("Erro ao consultar NFe");
    }
    if (status == 526) {
        // The authority no longer answers for the key: the user checks at the SEFAZ.
        const QString aviso = u8("Nota emitida há mais 30 dias. Não é possível obter o status.\r");
        if (Rotina == QLatin1String("Consulta")) {
            ui::ui().message(kAtencaoEvento, aviso + u8("Verifique na SEFAZ a situação da nota."), ui::Icon::Warning);
            return u8("Status não consultado");
        }
        // Outside the plain consult the user decides; anything but Yes stops with a text that is
        // none of the status words.
        if (ui::ui().message(kAtencaoEvento,
                             aviso + u8("Verifique na SEFAZ a situação da nota antes de prosseguir\rContinuar o processo?"),
                             ui::Icon::Question, ui::Yes | ui::No)
            != ui::Yes)
            return u8("Não verificada");
        // After a Yes the status is assumed from the routine, not obtained: voiding and issuing go
        // on as if the document did not exist, "Denegar" as if it were denied, and the others as
        // if it were authorized.
        if (Rotina == QLatin1String("Inutilizar") || Rotina == QLatin1String("Emitir"))
            return QStringLiteral("Inexistente");
        return Rotina == QLatin1String("Denegar") ? QStringLiteral("Denegada") : QStringLiteral("Autorizada");
    }
    // Only the plain consult shows the raw code and reason; other routines just receive the word.
    if (Rotina == QLatin1String("Consulta"))
        ui::ui().message(kTituloEvento,
                         QString::number(status) + QStringLiteral(" - ") + motivo,
                         ui::Icon::Information);
    return AchaStatusNfe(status, motivo);
}

} // namespace nvx::invoicing
