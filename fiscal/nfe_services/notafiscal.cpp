/*
 * Keeps one fiscal document in step across its forms: the model, the XML written from it or read
 * into it, the signed XML and the file name. Writing, signing and loading all store their text
 * through one method, which decides whether it also counts as signed. Signing writes the XML
 * afresh from the model, so changes made to the model reach the signed text, while validation
 * takes whatever XML is stored at that moment. Settings, certificate work, saving and printing
 * come from the component that owns the collection, which has to outlive the note.
 */
#include "fiscal/nfe_services/notafiscal.h"

#include "fiscal/nfe_model/assinatura.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_services/regrasnegocios.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/xmlutf8.h"
#include "platform/base/programfolder.h"

namespace nvx::nfe {

namespace {

const QString CRLFNota = QStringLiteral("\r\n");


} // namespace

// The writer and the reader are bound to nfe_, so nfe_ has to stay declared before them in the
// class. The values set here are only starting ones, which loading or the caller may replace.
NotaFiscal::NotaFiscal(TNotasFiscais& colecao)
    : componente_(colecao.NvNFe()), escritor_(nfe_), leitor_(nfe_)
{
    TConfiguracoesNFe& conf = componente_.Configuracoes();
    nfe_.Ide.modelo = conf.Geral().ModeloDFCodigo();
    nfe_.infNFe.SetVersao(VersaoDFParaNumero(conf.Geral().VersaoDF));
    nfe_.Ide.tpNF = tnSaida;
    nfe_.Ide.indPag = ipVista;
    nfe_.Ide.verProc = QStringLiteral("NvNFe");
    nfe_.Ide.tpAmb = conf.WebServices().Ambiente;
    nfe_.Ide.tpEmis = conf.Geral().FormaEmissao;
    // The printer is optional; without one tpImp keeps the model's own default.
    if (componente_.DANFE())
        nfe_.Ide.tpImp = componente_.DANFE()->TipoDANFE();
    nfe_.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    nfe_.Emit.EnderEmit.cPais = 1058;
    nfe_.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    nfe_.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    nfe_.Dest.EnderDest.cPais = 1058;
}

void NotaFiscal::ArmazenarXML(const QByteArray& xml)
{
    xmlOriginal_ = xml;
    // Clearing matters as much as storing: after an unsigned rewrite the former signed text no
    // longer matches the document, and XMLAssinado would hand it out instead of signing again.
    if (XmlAssinadoBytes(xml))
        xmlAssinado_ = xml;
    else
        xmlAssinado_.clear();
}

void NotaFiscal::SetXMLOriginal(const QString& texto)
{
    ArmazenarXML(XMLEmUTF8(texto));
}

const QByteArray& NotaFiscal::XMLAssinado()
{
    if (xmlAssinado_.isEmpty())
        Assinar();
    return xmlAssinado_;
}

bool NotaFiscal::Confirmada() const
{
    return TNvNFe::CstatConfirmada(nfe_.procNFe.cStat);
}

bool NotaFiscal::Processada() const
{
    return TNvNFe::CstatProcessado(nfe_.procNFe.cStat);
}

QString NotaFiscal::NumID() const
{
    return ApenasDigitos(nfe_.infNFe.ID);
}

QByteArray NotaFiscal::GerarXML()
{
    // Writing can change infNFe.ID, so the former key is kept to tell afterwards whether the file
    // name still fits.
    const QString idAnterior = nfe_.infNFe.ID;
    TConfiguracoesNFe& conf = componente_.Configuracoes();
    TGeradorOpcoes& nucleo = escritor_.Gerador().Opcoes;
    nucleo.FormatoAlerta = conf.Geral().FormatoAlerta();
    nucleo.RetirarAcentos = conf.Geral().RetirarAcentos;
    nucleo.RetirarEspacos = conf.Geral().RetirarEspacos;
    nucleo.IdentarXML = conf.Geral().IdentarXML;
    nfew::TGeradorOpcoes& opcoes = escritor_.Opcoes();
    opcoes.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
    opcoes.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
    opcoes.CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios;
    opcoes.ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938;
    opcoes.GerarTXTSimultaneamente = false;
    escritor_.SetIdCSRT(conf.RespTec().IdCSRT);
    escritor_.SetCSRT(conf.RespTec().CSRT);
    // The time zone settings are global rather than part of the writer, so they are assigned again
    // before each writing.
    TimeZoneConfGlobal().Assign(conf.WebServices().TimeZoneConf);

    escritor_.GerarXml();
    ArmazenarXML(XMLEmUTF8(escritor_.Gerador().ArquivoFormatoXML));

    // Only the folder of the old name survives: "/notas/1-nfe.xml" with a new key 2 becomes
    // "/notas/2-nfe.xml". A name without a slash leaves the folder empty, and the default folder
    // is used.
    if (!nomeArq_.isEmpty() && nfe_.infNFe.ID != idAnterior)
        nomeArq_ = CalcularNomeArquivoCompleto(QString(), nomeArq_.left(nomeArq_.lastIndexOf(u'/') + 1));
    alertas_.clear();
    for (const QString& alerta : escritor_.Gerador().ListaDeAlertas)
        alertas_ += alerta + CRLFNota;
    return xmlOriginal_;
}

// The certificate is checked before anything is written, so a refusal leaves the model and the
// stored XML untouched. The document is then written, signed and read back; an NFC-e is finally
// written once more, with its QR code.
void NotaFiscal::Assinar()
{
    TDFeSSL& ssl = componente_.SSL();
    ssl.ValidarCNPJCertificado(nfe_.Emit.CNPJCPF);
    TConfiguracoesNFe& conf = componente_.Configuracoes();
    // An NFC-e is written twice, the second time with its QR code around the
    // signed element: both are written without indentation, so that the second
    // writes the signed element exactly as the first did.
    const bool nfce = nfe_.Ide.modelo == 65;
    bool& identar = conf.Geral().IdentarXML;
    // Puts the setting back on each way out, exceptions included, because it belongs to the
    // component's configuration and not to this note.
    struct Restaurar {
        bool& valor;
        bool antes;
        ~Restaurar() { valor = antes; }
    } restaurar{identar, identar};
    if (nfce)
        identar = false;

    const QByteArray xml = GerarXML();
    // A required field left empty makes the document one the schema refuses:
    // it is not signed.
    const QStringList vazios = escritor_.CamposObrigatoriosVazios();
    // The empty fields are known only after the writing above, so at this point the stored XML is
    // already the new, unsigned one.
    if (!vazios.isEmpty())
        throw ENvNFeException(QString::fromUtf8("NF-e não assinada: campo obrigatório sem valor: ")
                              + vazios.join(QStringLiteral("; ")));
    const TSignature anterior = nfe_.signature;
    const TinfNFeSupl suplAnterior = nfe_.infNFeSupl;
    // The XML goes in as one character for each UTF-8 byte, the same convention used wherever this
    // class hands stored bytes to a QString.
    ArmazenarXML(XMLEmUTF8(ssl.Assinar(QString::fromLatin1(xml), QStringLiteral("NFe"), QStringLiteral("infNFe"))));

    TLeitor leitor;
    leitor.SetArquivo(QString::fromLatin1(xmlAssinado_));
    leitor.SetGrupoVista(leitor.ArquivoVista());
    TSignature& s = nfe_.signature;
    // The model needs the values of the new signature: the QR code takes the digest from it, and a
    // later writing takes the whole block.
    s.URI = leitor.rAtributo(QStringLiteral("Reference URI="));
    s.DigestValue = leitor.rCampo(tcStr, QLatin1StringView("DigestValue")).toString();
    s.SignatureValue = leitor.rCampo(tcStr, QLatin1StringView("SignatureValue")).toString();
    s.X509Certificate = leitor.rCampo(tcStr, QLatin1StringView("X509Certificate")).toString();

    if (nfce) {
        // An NFC-e without its QR code is not signed: a failure here leaves the
        // document as it was before signing.
        try {
            // A foreign buyer's identification takes precedence over CNPJCPF; when both are empty
            // the QR code gets an empty recipient.
            const QString destinatario =
                (nfe_.Dest.idEstrangeiro.isEmpty() ? nfe_.Dest.CNPJCPF : nfe_.Dest.idEstrangeiro).trimmed();
            const double versao = nfe_.infNFe.Versao();
            nfe_.infNFeSupl.qrCode = componente_.GetURLQRCode(
                nfe_.Ide.cUF, nfe_.Ide.tpAmb, NumID(), destinatario, nfe_.Ide.dEmi, nfe_.Total.ICMSTot.vNF,
                nfe_.Total.ICMSTot.vICMS, s.DigestValue, versao);
            if (versao >= 4)
                nfe_.infNFeSupl.urlChave = componente_.GetURLConsultaNFCe(nfe_.Ide.cUF, nfe_.Ide.tpAmb, versao);
        } catch (...) {
            // s refers to nfe_.signature, so this assignment restores the model itself. Storing
            // the earlier XML also drops the signed text that lacks a QR code.
            s = anterior;
            nfe_.infNFeSupl = suplAnterior;
            ArmazenarXML(xml);
            throw;
        }
        // The model now holds the signature values: the writer writes the
        // signature block and the QR-code group itself.
        GerarXML();
    }

    // Saving comes last so that an NFC-e reaches the file with its QR code. When only processed
    // notes are to be saved, nothing is written here.
    if (conf.Arquivos().Salvar && !conf.Arquivos().SalvarApenasNFeProcessadas)
        componente_.Gravar(nomeArq_.isEmpty() ? CalcularNomeArquivoCompleto() : nomeArq_,
                           QString::fromLatin1(xmlAssinado_), QString(), true);
}

QString NotaFiscal::ArquivoSchema()
{
    bool ok = false;
    const double versao = nfe_.infNFe.Versao();
    // The document's own version, model and state choose the layout, so a note read from a file is
    // checked by what it declares.
    const bool autorizacao = TNvNFe::EhAutorizacao(NumeroParaVersaoDF(ok, versao),
                                                   TextoParaModeloDF(ok, QString::number(nfe_.Ide.modelo)),
                                                   nfe_.Ide.cUF);
    return componente_.GerarNomeArqSchema(autorizacao ? LayNfeAutorizacao : LayNfeRecepcao, versao);
}

void NotaFiscal::Validar()
{
    const QByteArray& xml = xmlAssinado_.isEmpty() ? xmlOriginal_ : xmlAssinado_;
    // Only the NFe element is validated, not what may surround it in the stored text; when none is
    // found, the message says so and the schema is not consulted.
    const QString documento = RecortarElementoDFe(QString::fromLatin1(xml), QStringLiteral("NFe"), NamespaceNFe);
    QString mensagem;
    bool valido = false;
    if (documento.isEmpty())
        mensagem = QString::fromUtf8("NFe não encontrada no XML");
    else
        valido = componente_.SSL().Validar(documento, ArquivoSchema(), mensagem);
    if (valido)
        return;
    // Both texts are kept whichever one is thrown: the short one has the note's number and the
    // alerts, the complete one adds the schema's message. A successful check returns before this,
    // so the texts of an earlier failure remain.
    erroValidacao_ = QString::fromUtf8("Falha na validação dos dados da nota: ") + QString::number(nfe_.Ide.nNF)
                     + CRLFNota + alertas_;
    erroValidacaoCompleto_ = erroValidacao_ + CRLFNota + mensagem;
    throw ENvNFeException(componente_.Configuracoes().Geral().ExibirErroSchema ? erroValidacaoCompleto_
                                                                              : erroValidacao_);
}

bool NotaFiscal::ValidarRegrasdeNegocios()
{
    TConfiguracoesNFe& conf = componente_.Configuracoes();
    TConfRegrasNegocios regras;
    regras.UFCodigo = conf.WebServices().UFCodigo();
    regras.Ambiente = conf.WebServices().Ambiente;
    regras.FormaEmissao = conf.Geral().FormaEmissao;
    // The qualified name reaches the free function; unqualified, the lookup would stop at this
    // method.
    return nvx::nfe::ValidarRegrasdeNegocios(nfe_, regras, erroRegrasdeNegocios_);
}

bool NotaFiscal::LerXML(const QString& texto)
{
    // The text is stored as received before it is parsed, so it is kept even when the reader
    // throws.
    SetXMLOriginal(texto);
    // The five references XML defines are decoded once, field by field, by the
    // reader: decoding them here too would turn an escaped "&amp;lt;" into "<".
    QString t = DecodificarXMLUTF8(texto);
    SubstituirReferenciasAcentos(t);
    const QString ns = QString(NamespaceNFe);
    // The default namespace is removed in either quoting style, and only from the working copy;
    // xmlOriginal_ keeps it.
    t.remove(QStringLiteral(" xmlns=\"") + ns + u'"');
    t.remove(QStringLiteral(" xmlns='") + ns + u'\'');
    leitor_.Leitor.SetArquivo(t);
    const bool lido = leitor_.LerXml();
    alertas_.clear();
    for (const QString& alerta : leitor_.Alertas)
        alertas_ += alerta + CRLFNota;
    return lido;
}

QString NotaFiscal::NomeArquivoPadrao() const
{
    const QString id = NumID();
    if (id.isEmpty())
        throw ENvNFeException(QString::fromUtf8("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::PastaArquivoPadrao()
{
    TArquivosConfNFe& arquivos = componente_.Configuracoes().Arquivos();
    // The date handed to the folder lookup is the emission date or today's, as the setting asks.
    // With the emission date, a note of 31 January saved on 1 February is still looked up under
    // January.
    const QDateTime data = arquivos.EmissaoPathNFe ? nfe_.Ide.dEmi.toDateTime() : QDateTime::currentDateTime();
    QString pasta = arquivos.GetPathNFe(data, nfe_.Emit.CNPJCPF, nfe_.Emit.IE, nfe_.Ide.modelo).trimmed();
    if (!pasta.isEmpty() && !pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty())
        NomeArquivo = NomeArquivoPadrao();
    // A name containing a slash already says where the file goes, so the given folder is dropped:
    // "/a/x.xml" with folder "/b" stays "/a/x.xml", while "x.xml" goes to "/b/x.xml".
    if (NomeArquivo.contains(u'/')) {
        PathArquivo.clear();
    } else if (PathArquivo.isEmpty()) {
        PathArquivo = PastaArquivoPadrao();
    } else {
        PathArquivo = withTrailingSlash(PathArquivo.trimmed());
    }
    return PathArquivo + NomeArquivo;
}

bool NotaFiscal::GravarXML(const QString& NomeArquivo, const QString& PathArquivo)
{
    // The XML is written before the name is worked out, since the default name comes from
    // infNFe.ID, which writing can change.
    if (xmlOriginal_.isEmpty())
        GerarXML();
    nomeArq_ = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return componente_.Gravar(nomeArq_, QString::fromLatin1(xmlOriginal_), QString(), true);
}

TNvDFeDANFeReport& NotaFiscal::Impressora()
{
    TNvDFeDANFeReport* danfe = componente_.DANFE();
    if (!danfe)
        throw ENvNFeException(QStringLiteral("Componente DA")
                              + ModeloDFParaPrefixo(componente_.Configuracoes().Geral().ModeloDF())
                              + QString::fromUtf8(" não associado."));
    return *danfe;
}

void NotaFiscal::Imprimir()
{
    // The printer receives the live model, not the XML, so unsaved changes to the model are what
    // it sees.
    Impressora().ImprimirDANFE(&nfe_);
}

void NotaFiscal::ImprimirPDF()
{
    Impressora().ImprimirDANFEPDF(&nfe_);
}

} // namespace nvx::nfe
