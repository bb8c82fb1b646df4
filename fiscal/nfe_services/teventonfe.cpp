/*
 * Turns fiscal document events into the envEvento request text and loads stored events back into
 * the same model. GerarXML walks the Evento list, derives each Id, author and time offset from the
 * event and its access key, and collects alerts as it writes instead of stopping at the first bad
 * value. It does not sign: a signature already held by an item is copied into the output. Reading
 * goes the other way, through a temporary TRetEventoNFe whose fields are copied into a newly
 * appended item. One table supplies both the XML and the printed descriptions.
 */
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/ufs.h"

namespace nvx::nfe {

// Also the default that SetxCondUso stores for an empty value, so a change here reaches each event
// that was given no text of its own. The wording is kept without accents.
const QString CondicoesUsoCCe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");

namespace {

// Both texts are UTF-8 bytes and must be decoded with fromUtf8; reading them as Latin-1 would
// break the accents of the printed form.
struct Descricao {
    TdfTpEvento tipo;
    const char* xml;
    const char* impressa; // nullptr: the same as the XML's
};

// Several types share one text, for example the four "Evento Fisco" rows, so a description cannot
// be mapped back to a single type. The search takes the first row of a type, so a second row for
// the same type would have no effect.
const Descricao Descricoes[] = {
    {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {teManifDestDesconhecimento, "Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"},
    {teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {teEPEC, "EPEC", "EPEC"},
    {teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {teEPECNFe, "EPEC", "EPEC"},
    {teRegistroCTe, "CT-e Autorizado para NF-e", nullptr},
    {teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", nullptr},
    {teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", nullptr},
    {teCTeCancelado, "CT-e Cancelado", nullptr},
    {teMDFeCancelado, "MDF-e Cancelado", nullptr},
    {teMDFeCancelado2, "MDF-e Cancelado", nullptr},
    {teVistoriaSuframa, "Vistoria SUFRAMA", nullptr},
    {tePedProrrog1, "Pedido de Prorrogacao", nullptr},
    {tePedProrrog2, "Pedido de Prorrogacao", nullptr},
    {teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", nullptr},
    {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", nullptr},
    {teEventoFiscoPP1, "Evento Fisco", nullptr},
    {teEventoFiscoPP2, "Evento Fisco", nullptr},
    {teEventoFiscoCPP1, "Evento Fisco", nullptr},
    {teEventoFiscoCPP2, "Evento Fisco", nullptr},
    {teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", nullptr},
    {teCTeAutorizado, "CT-e Autorizado", nullptr},
    {teMDFeAutorizado, "MDF-e Autorizado", nullptr},
    {teMDFeAutorizado2, "MDF-e Autorizado", nullptr},
    {teCancSubst, "Cancelamento por substituicao", nullptr},
    {teComprEntrega, "Comprovante de Entrega do CT-e", nullptr},
    {teComprEntregaNFe, "Comprovante de Entrega da NF-e", nullptr},
    {teCancComprEntregaNFe, "Cancelamento do Comprovante de Entrega da NF-e", nullptr},
    {teAtorInteressadoNFe, "Ator interessado na NF-e", nullptr},
};

// The result points into the constant table and needs no release. Callers must test for nullptr,
// which is what a type without a row, such as teNaoMapeado, gives.
const Descricao* DescricaoDe(TdfTpEvento tipo)
{
    for (const Descricao& d : Descricoes)
        if (d.tipo == tipo)
            return &d;
    return nullptr;
}

// The author of an event: the given CNPJ or CPF, else the key's issuer; an
// individual issuer's key (series 910 to 969) makes a CNPJ-shaped author its CPF.
QString AutorDoEvento(const QString& cnpj, const QString& chave)
{
    // Reducing to digits first lets a punctuated CNPJ compare equal to the one in the key. A CNPJ
    // that differs from the key's belongs to another party, such as a recipient, and stays as
    // given. With no author given, the key's CNPJ field is used when the key yields no issuer
    // document.
    QString d = ApenasDigitos(cnpj);
    const QString emissor = DocumentoEmissorDaChave(chave);
    if (d.isEmpty())
        d = emissor.isEmpty() ? CNPJDaChave(chave) : emissor;
    else if (d.size() == 14 && emissor.size() == 11 && d == CNPJDaChave(chave))
        d = emissor;
    return d;
}

} // namespace

int TInfEvento::cOrgao() const
{
    // Zero means unset, so SetcOrgao(0) returns to the derived value. That value is worked out on
    // each call and follows later changes of chNFe: a key starting with "35" gives 35.
    if (cOrgao_ != 0)
        return cOrgao_;
    bool ok = false;
    const int n = chNFe.left(2).toInt(&ok);
    return ok ? n : 0;
}

QString TInfEvento::DescEvento() const
{
    const Descricao* d = DescricaoDe(tpEvento);
    return d ? QString::fromUtf8(d->xml) : QString();
}

QString TInfEvento::TipoEvento() const
{
    return TipoEventoParaCodigo(tpEvento);
}

QString TInfEvento::DescricaoTipoEvento(TdfTpEvento TipoEvento)
{
    const Descricao* d = DescricaoDe(TipoEvento);
    if (!d)
        return QString::fromUtf8("Não Definido");
    // A row without printed text falls back to the XML one: teCTeAutorizado prints "CT-e
    // Autorizado", while teCCe prints its own accented capitals.
    return QString::fromUtf8(d->impressa ? d->impressa : d->xml);
}

bool TEventoNFe::GerarXML()
{
    TGerador& g = Gerador;
    // The return value is judged from this list, so alerts left by an earlier run must go first.
    g.ListaDeAlertas.clear();
    g.IniciarArquivo();
    const QString ns = QString(NamespaceNFe);
    g.wGrupo(u"envEvento xmlns=\"" + ns + u"\" versao=\"" + Versao + u'"');
    g.wCampo(tcInt, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
             QStringLiteral("Numero do Lote"));
    for (int i = 0; i < Evento.Count(); ++i) {
        TInfEventoCollectionItem& item = Evento[i];
        TInfEvento& ev = item.InfEvento;
        // The sequence takes at least two digits in the Id: 1 becomes "01" and 12 stays "12". The
        // nSeqEvento element further down gets the plain number.
        const QString seq =
            ev.nSeqEvento < 10 ? PreencherZerosEsquerda(ev.nSeqEvento, 2) : QString::number(ev.nSeqEvento);
        // Replaces whatever id the item held, including one read from a file. The signature refers
        // to the element by this Id, so type, key and sequence must be final before the event is
        // signed.
        ev.id = QStringLiteral("ID") + ev.TipoEvento() + ApenasDigitos(ev.chNFe) + seq;
        g.wGrupo(u"evento xmlns=\"" + ns + u"\" versao=\"" + Versao + u'"');
        g.wGrupo(u"infEvento Id=\"" + ev.id + u'"');
        // A full Id has 2 letters, 6 digits of type, 44 of key and 2 of sequence, 54 in all. A key
        // with 43 digits gives 53 and raises the alert, yet the event is still written.
        if (ev.id.size() < 54)
            g.wAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), QString(),
                      QString::fromUtf8("ID de Evento inválido"));
        g.wCampo(tcInt, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, ev.cOrgao());
        g.wCampo(tcStr, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(ev.tpAmb),
                 QString::fromUtf8("Identificação do Ambiente"));
        // The length of the resolved author picks the element: 11 digits write CPF, 14 write CNPJ,
        // and another length writes neither. A failed check-digit test adds an alert beside the
        // value already written.
        const QString autor = AutorDoEvento(ev.CNPJ, ev.chNFe);
        if (autor.size() == 11) {
            g.wCampo(tcStr, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, autor, QStringLiteral("CPF"));
            if (!CPFValido(autor))
                g.wAlerta(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                          QString::fromUtf8("Conteúdo inválido"));
        } else if (autor.size() == 14) {
            g.wCampo(tcStr, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, autor,
                     QStringLiteral("CNPJ(MF)"));
            if (!CNPJValido(autor))
                g.wAlerta(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                          QString::fromUtf8("Conteúdo inválido"));
        }
        g.wCampo(tcStr, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, ev.chNFe,
                 QStringLiteral("Chave do DFe"));
        if (!ChaveAcessoValida(ev.chNFe))
            g.wAlerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), QString(),
                      QString::fromUtf8("Chave de NFe inválida"));
        // The offset is looked up from the state of cOrgao and the event's own date, then appended
        // to the local date and time. An explicit cOrgao therefore also decides which state's
        // offset is used.
        const QString dh = DataHoraParaXML(ev.dhEvento) + ObterFusoHorario(ObterSiglaUF(ev.cOrgao()), ev.dhEvento);
        g.wCampo(tcStr, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1, dh);
        g.wCampo(tcInt, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, ev.TipoEvento().toInt());
        g.wCampo(tcInt, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, ev.nSeqEvento);
        g.wCampo(tcStr, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao);
        g.wGrupo(u"detEvento versao=\"" + Versao + u'"');
        g.wCampo(tcStr, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, ev.DescEvento());
        // Only the correction letter and the cancellation have fields of their own here; another
        // type gets a detEvento holding just its description.
        const TDetEvento& det = ev.detEvento;
        if (ev.tpEvento == teCCe) {
            g.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, det.xCorrecao);
            g.wCampo(tcStr, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, det.xCondUso());
        } else if (ev.tpEvento == teCancelamento) {
            g.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
            g.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        }
        g.wGrupo(QStringLiteral("/detEvento"));
        g.wGrupo(QStringLiteral("/infEvento"));
        // A filled URI marks the item as signed. The block goes after infEvento closes and before
        // evento closes, since the signature is a sibling of the element it covers. It is built by
        // its own generator, which takes over this one's indentation setting so that both parts
        // are laid out alike.
        if (!item.signature.URI.isEmpty()) {
            item.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
            item.signature.GerarXML();
            g.wTexto(item.signature.Gerador.ArquivoFormatoXML);
        }
        g.wGrupo(QStringLiteral("/evento"));
    }
    g.wGrupo(QStringLiteral("/envEvento"));
    // False does not mean empty output: the whole request is in Gerador, and the caller decides
    // from the alerts whether to use it.
    return g.ListaDeAlertas.isEmpty();
}

bool TEventoNFe::LerXML(const QString& CaminhoArquivo)
{
    // An error raised while loading the file leaves Evento unchanged, because the item is appended
    // only in the call that follows.
    return LerXMLFromString(LerArquivoXML(CaminhoArquivo));
}

bool TEventoNFe::LerXMLFromString(const QString& AXML)
{
    TRetEventoNFe leitor;
    leitor.Leitor.SetArquivo(AXML);
    const bool resultado = leitor.LerXml();
    // The item is appended whatever the reader returned, and earlier ones are kept. A caller that
    // gets false still finds one more item in the list, and repeated loads add up.
    TInfEventoCollectionItem& item = Evento.New();
    item.XML = AXML;
    const TInfEvento& lido = leitor.InfEvento;
    TInfEvento& ev = item.InfEvento;
    ev.id = lido.id;
    // The getter already falls back to the key, so a derived code is stored here as an explicit
    // one and no longer follows chNFe.
    ev.SetcOrgao(lido.cOrgao());
    ev.tpAmb = lido.tpAmb;
    ev.CNPJ = lido.CNPJ;
    ev.chNFe = lido.chNFe;
    ev.dhEvento = lido.dhEvento;
    ev.tpEvento = lido.tpEvento;
    ev.nSeqEvento = lido.nSeqEvento;
    ev.versaoEvento = lido.versaoEvento;
    // TDetEvento cannot be assigned as a whole because its lists own their items through
    // unique_ptr. A field added to the class must also be added here, or it keeps its default
    // after loading.
    const TDetEvento& d = lido.detEvento;
    TDetEvento& det = ev.detEvento;
    det.descEvento = d.descEvento;
    det.xCorrecao = d.xCorrecao;
    det.SetxCondUso(d.xCondUso());
    det.nProt = d.nProt;
    det.xJust = d.xJust;
    det.chNFeRef = d.chNFeRef;
    det.cOrgaoAutor = d.cOrgaoAutor;
    det.tpAutor = d.tpAutor;
    det.verAplic = d.verAplic;
    det.dhEmi = d.dhEmi;
    det.tpNF = d.tpNF;
    det.IE = d.IE;
    det.dest = d.dest;
    det.vNF = d.vNF;
    det.vICMS = d.vICMS;
    det.vST = d.vST;
    det.dhEntrega = d.dhEntrega;
    det.nDoc = d.nDoc;
    det.xNome = d.xNome;
    det.latGPS = d.latGPS;
    det.longGPS = d.longGPS;
    det.hashComprovante = d.hashComprovante;
    det.dhHashComprovante = d.dhHashComprovante;
    det.nProtEvento = d.nProtEvento;
    det.tpAutorizacao = d.tpAutorizacao;
    // Takes the first authorised document only; with none read, the list stays empty.
    if (d.autXML.Count() > 0)
        det.autXML.New().CNPJCPF = d.autXML.Items(0).CNPJCPF;
    // With the URI copied, a later GerarXML writes this signature out again. It matches only while
    // the signed content is reproduced unchanged.
    item.signature.URI = leitor.signature.URI;
    item.signature.DigestValue = leitor.signature.DigestValue;
    item.signature.SignatureValue = leitor.signature.SignatureValue;
    item.signature.X509Certificate = leitor.signature.X509Certificate;
    // An item holds a single result, so the first one read is used. Without any, RetInfEvento
    // keeps its defaults, with cStat 0.
    if (leitor.retEvento.Count() > 0) {
        const TRetInfEvento& r = leitor.retEvento.Items(0);
        TRetInfEvento& ret = item.RetInfEvento;
        ret.Id = r.Id;
        ret.tpAmb = r.tpAmb;
        ret.verAplic = r.verAplic;
        ret.cOrgao = r.cOrgao;
        ret.cStat = r.cStat;
        ret.xMotivo = r.xMotivo;
        ret.chNFe = r.chNFe;
        ret.tpEvento = r.tpEvento;
        ret.xEvento = r.xEvento;
        ret.nSeqEvento = r.nSeqEvento;
        ret.cOrgaoAutor = r.cOrgaoAutor;
        ret.CNPJDest = r.CNPJDest;
        ret.emailDest = r.emailDest;
        ret.dhRegEvento = r.dhRegEvento;
        ret.nProt = r.nProt;
        ret.XML = r.XML;
    }
    return resultado;
}

} // namespace nvx::nfe
