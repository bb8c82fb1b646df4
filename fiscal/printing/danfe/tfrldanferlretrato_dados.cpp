// The preparation of the portrait DANFE: the document's data in the boxes, the
// status marks, the font and row-height schemes, the stub and the pictures.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/regrasretrato.h"
#include "fiscal/printing/danfe/retratogeometria.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/currency.h"
#include "platform/base/utf8.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace nvx::danfe {

using namespace nfe;
using namespace Qt::StringLiterals;
using namespace retrato;

namespace retrato {

// Takes amounts already turned into double, as in PreencherImpostos; the overload below converts a
// Currency and gives the same format. Zero is formatted like any other amount, not left blank.
QString DinheiroRetrato(double valor)
{
    return FormatoF2(valor);
}

QString DinheiroRetrato(const Currency& valor)
{
    return FormatoF2(valor.toDouble());
}

// A date that was not informed gives an empty text, so its cell stays blank.
QString DataRetrato(const TDateTime& data)
{
    return data.isZero() ? QString() : FormatoData(data);
}

// Keeps only the digits of the identifier: NFe followed by 44 digits gives the 44. The length is
// not checked here; callers compare it with 44 before they show a barcode.
QString ChaveDigitos(const TNFe& NFe)
{
    return ApenasDigitos(NFe.infNFe.ID);
}

// Gives the text of one field of one volume, `volume` counting from 0 and `campo` following the
// columns of the volume table. It serves both the cells of the first volume and the lines of the
// further ones. A quantity or weight of zero gives an empty text, so that what was not informed
// does not print as 0.
QString TextoVolume(const TNFe& NFe, int volume, int campo)
{
    // A document without volumes still asks for volume 0, and gets blank cells through this test.
    if (volume < 0 || volume >= NFe.Transp.Vol.Count())
        return {};
    const auto& v = NFe.Transp.Vol[volume];
    const auto peso = [](const Currency& p) {
        return p.toDouble() == 0 ? QString() : FormatarComMascara(p.toDouble(), u",0.000"_s);
    };
    switch (campo) {
    case 0:
        return v.qVol == 0 ? QString() : FormatarComMascara(v.qVol, u",0"_s);
    case 1:
        return v.esp;
    case 2:
        return v.marca;
    case 3:
        return v.nVol;
    case 4:
        return peso(v.pesoB);
    default:
        return peso(v.pesoL);
    }
}

} // namespace retrato

namespace {

// Pads with zeros to nine digits: 1234 becomes 000001234. A longer number would be kept whole, not
// cut.
QString RetNumero(int nNF)
{
    return QStringLiteral("%1").arg(nNF, 9, 10, QLatin1Char('0'));
}

// Pads to three digits, so series 1 reads 001.
QString RetSerie(int serie)
{
    return QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0'));
}

// An unset moment gives an empty text; the receipt and contingency times may both be missing.
QString RetDataHora(const TDateTime& momento)
{
    return momento.isZero() ? QString() : FormatoDataHora(momento);
}

} // namespace

// Loads the two pictures and sets the texts that depend on the print settings. A picture that
// cannot be loaded only hides its element and does not stop the print. PosicionarMarcaDagua goes
// by the watermark's visibility decided here, so it has to run afterwards.
void TfrlDANFeRLRetrato::PrepararLogoEMarca()
{
    const TNvNFeDANFeRL& d = *fpDANFe;
    const TNFe& NFe = *fpNFe;
    ReportElement& logo = Elemento(u"rliLogo"_s);
    if (TDFeReportFortes::CarregarLogo(logo_, d.Logo)) {
        logo.setImage(logo_);
    } else {
        // Without a logo the address spreads over the whole box.
        logo.visible = false;
        ReportElement& nome = Elemento(u"rlmRazaoSocial"_s);
        nome.rect = QRectF(4, nome.rect.top(), 260, nome.rect.height());
        ReportElement& endereco = Elemento(u"rlmEndereco"_s);
        endereco.rect = QRectF(4, endereco.rect.top(), 260, endereco.rect.height());
    }
    // Emptied first, so that a missing or unreadable file leaves a null image, and not the picture
    // of an earlier print. The visibility below rests on that.
    marcaDagua_ = QImage();
    if (!d.MarcadAgua.isEmpty() && QFileInfo(d.MarcadAgua).isFile()) {
        QImageReader leitor(d.MarcadAgua);   // its allocation limit keeps huge pictures out
        marcaDagua_ = leitor.read();
    }
    ReportElement& marca = Elemento(u"rliMarcaDagua1"_s);
    marca.visible = !marcaDagua_.isNull();
    if (marca.visible)
        marca.setImage(marcaDagua_);

    // 4. The stub summary, the printing-time and credit lines, the homologation mark.
    const QString resumo = !d.TextoResumoCanhoto.isEmpty()
                               ? d.TextoResumoCanhoto
                               : u8("EMISSÃO: ") + DataRetrato(NFe.Ide.dEmi) + u"  -  DEST. / REM.: "_s
                                     + NFe.Dest.xNome + u"  -  VALOR TOTAL: R$ "_s
                                     + DinheiroRetrato(NFe.Total.ICMSTot.vNF);
    Definir(u"rllResumo"_s, resumo);
    Elemento(u"rllResumo"_s).visible = d.ExibeResumoCanhoto;
    // Without a user the whole line stays empty, time included. The time is that of the
    // preparation, so it is the same on all pages.
    Definir(u"rllDataHoraImpressao"_s,
            d.Usuario.isEmpty() ? QString()
                                : u8("DATA / HORA DA IMPRESSÃO: ")
                                      + QDateTime::currentDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s) + u" - "_s
                                      + d.Usuario);
    Definir(u"rllSistema"_s, d.Sistema);
    Elemento(u"rllHomologacao"_s).visible = NFe.Ide.tpAmb == taHomologacao;
}

// Two rules decide the state of the document. SituacaoRetrato gives the status text, the strip for
// a cancelled or denied document and whether the protocol shows; EmissaoRetrato gives the
// protocol's caption and value, the number of consultation lines and the need for a second
// barcode. This method only carries their answers to the elements.
void TfrlDANFeRLRetrato::PrepararSituacao()
{
    const TNFe& NFe = *fpNFe;
    const TProcNFe& p = NFe.procNFe;
    const TSituacaoRetrato s = SituacaoRetrato(fpDANFe->NFeCancelada, p.cStat, p.xMotivo, NFe.Ide.tpEmis);
    Definir(u"rllSituacao"_s, s.Texto);
    // A long reason of a rejection takes smaller letters until it fits its area.
    ReportElement& texto = Elemento(u"rllSituacao"_s);
    // Each turn wraps the text again at the present size and compares lines times line height with
    // the area. The size drops a point at a time, say 10, 9, 8, and stops at 8 even if the text is
    // still too tall, which also guarantees that the loop ends.
    while (PontosRL(texto.font) > 8
           && LinhasDoTexto(s.Texto, texto.font, texto.rect.width()).size() * AlturaDaLinha(texto.font)
                  > texto.rect.height())
        DefinirPontosRL(texto.font, PontosRL(texto.font) - 1);
    if (!s.Faixa.isEmpty()) {
        // The band is only switched on here, never off, so it must start hidden.
        // PosicionarMarcaDagua reads this same flag when it adds up the heights.
        RLNFe.findBand(u"rlbCanceladaDenegada"_s)->visible = true;
        Definir(u"rllCanceladaDenegada"_s, s.Faixa);
    }
    // The contingency key is generated whatever the type of emission; EmissaoRetrato decides
    // whether it is used. It is needed in two forms, grouped for reading here and as bare digits
    // for the barcode below.
    const QString contingencia = FormatarChaveAcesso(TNvNFe::GerarChaveContingencia(NFe));
    TEmissaoRetrato e = EmissaoRetrato(NFe.Ide.tpEmis, p.cStat, p.nProt, RetDataHora(p.dhRecbto),
                                       fpDANFe->ProtocoloNFe, contingencia);
    // With LinhasConsulta at 2, the lines rllConsulta1 and rllConsulta2 show and rllConsulta3 is
    // hidden.
    for (int i = 0; i < 3; ++i)
        Elemento(u"rllConsulta"_s + QString::number(i + 1)).visible = i < e.LinhasConsulta;
    ReportElement& segundo = Elemento(u"rliBarCodeContingencia"_s);
    segundo.visible = e.SegundoCodigo;
    const QString digitos = ApenasDigitos(TNvNFe::GerarChaveContingencia(NFe));
    // The digits are copied into the function because it runs while printing, when this method's
    // variables are gone.
    segundo.value = [digitos](const ReportContext&) { return QVariant(digitos); };
    Definir(u"CaprllProtocolo"_s, e.LegendaProtocolo);
    Definir(u"rllProtocolo"_s, e.ValorProtocolo);
    // Caption and value go together: hiding only the value would leave a title over nothing.
    for (const QString& nome : {u"CaprllProtocolo"_s, u"rllProtocolo"_s})
        Elemento(nome).visible = s.Protocolo;

    const QString aviso = AvisoContingencia(NFe.Ide.tpEmis, p.nProt);
    // Set in both directions, so a document without a notice takes no room for the band. The texts
    // are filled in either case and do no harm while it is hidden.
    RLNFe.findBand(u"rlbAvisoContingencia"_s)->visible = !aviso.isEmpty();
    Definir(u"rllContingencia"_s, aviso);
    Definir(u"rllDadosContingencia"_s, LinhaContingencia(RetDataHora(NFe.Ide.dhCont), NFe.Ide.xJust));
}

// Goes through the texts registered when the bands were drawn and applies the settings by class.
// Some sizes and the widths are changed relative to what the element already has, so it must run
// once on freshly drawn bands: a second pass would take the points and the PDF difference off
// again. Texts whose font must fit a box have to be fitted after it, since the typeface changes
// their width.
void TfrlDANFeRLRetrato::AplicarFontes()
{
    const TFonte& f = fpDANFe->Fonte;
    const QString familia = FamiliaDaFonte(f.Nome);
    const bool courier = f.Nome == nfCourierNew;
    for (auto& [e, classe] : textos_) {
        QFont fonte = e->font;
        // 1-3: sizes.
        if (classe == clRazaoSocial)
            DefinirPontosRL(fonte, f.TamanhoFonteRazaoSocial);
        // The value class is the only one whose weight follows the bold setting; the others keep
        // what they were drawn with.
        if (classe == clValor) {
            fonte.setBold(f.Negrito);
            DefinirPontosRL(fonte, f.TamanhoFonteDemaisCampos);
        }
        if (classe == clInformacoes)
            DefinirPontosRL(fonte, f.TamanhoFonteInformacoesComplementares);
        // 4: the typeface; the additional information keeps its own but in Courier.
        if (courier) {
            fonte.setFamily(familia);
            // Courier's letters are wide, so these classes lose a point after the sizes above are
            // set: a setting of 10 prints values at 9. The issuer's name and the additional
            // information keep the size chosen in the settings.
            if (classe == clValor || classe == clConsulta || classe == clOutro)
                DefinirPontosRL(fonte, PontosRL(fonte) - 1);
        } else if (classe != clInformacoes) {
            fonte.setFamily(familia);
        }
        e->font = fonte;
        // 5: left-aligned values narrower by the PDF's difference.
        if (classe == clValor && (e->alignment & Qt::AlignLeft))
            e->rect.setWidth(std::max<qreal>(1, e->rect.width() - fpAuxDiferencaPDF));
    }
    // 6 and 7.
    if (courier) {
        // These two come on top of whatever the loop did to them. The number also goes down by 1
        // to make up for the smaller letters.
        ReportElement& numero = Elemento(u"rllNumNF1"_s);
        DefinirPontosRL(numero.font, PontosRL(numero.font) - 3);
        numero.rect.translate(0, 1);
        ReportElement& chave = Elemento(u"rllChave"_s);
        DefinirPontosRL(chave.font, PontosRL(chave.font) - 1);
    }
    // Stands after the loop and outside the Courier case, so the address has its own size in any
    // typeface, over what its class received.
    DefinirPontosRL(Elemento(u"rlmEndereco"_s).font, f.TamanhoEndereco());
}

// Fills the identification box. The key is taken once as digits and used in two forms, plain for
// the barcode and grouped for the reader. It has to come after AplicarFontes, because the key's
// font is fitted to its box here.
void TfrlDANFeRLRetrato::PreencherIdentificacao()
{
    const TNFe& NFe = *fpNFe;
    const QString chave = ChaveDigitos(NFe);
    Definir(u"rllTipoEntradaSaida"_s, NFe.Ide.tpNF == tnEntrada ? u"0"_s : u"1"_s);
    Definir(u"rllNumNF1"_s, u8("Nº ") + RetNumero(NFe.Ide.nNF));
    Definir(u"rllSERIE1"_s, u8("SÉRIE ") + RetSerie(NFe.Ide.serie));
    Definir(u"rllNatOperacao"_s, NFe.Ide.natOp);
    // The key's barcode only for a whole key: a short one would read as another.
    ReportElement& barras = Elemento(u"rliBarCode"_s);
    barras.visible = chave.size() == 44;
    barras.value = [chave](const ReportContext&) { return QVariant(chave); };
    ReportElement& texto = Elemento(u"rllChave"_s);
    Definir(texto.name(), FormatarChaveAcesso(chave));
    // The key shrinks one point at a time until it fits the box with 10 to
    // spare, never under the smallest size.
    texto.rect.setWidth(Elemento(u"BoxChave"_s).rect.width() - 10);
    TDFeReportFortes::DiminuirFonteSeNecessario(texto, FonteMinimaChave, {});
}

// Fills the issuer's box. The address is one text of two to four lines: street and telephone
// always, then the site and the e-mail if they are set. Fax, site and e-mail come from the print
// settings, the rest from the document.
void TfrlDANFeRLRetrato::PreencherEmitente()
{
    const TNvNFeDANFeRL& d = *fpDANFe;
    const TEmit& e = fpNFe->Emit;
    const TEndereco& end = e.EnderEmit;
    Definir(u"rlmRazaoSocial"_s, d.ManterNomeImpresso(e.xNome, e.xFant));
    // The list starts with a single entry: district, postal code, city and state are joined to the
    // street, and the width of the box decides where it wraps.
    QStringList linhas{LogradouroRetrato(end, u" "_s) + u" - "_s + end.xBairro.trimmed() + u" - CEP:"_s
                       + MascaraCEP(end.CEP) + u" - "_s + end.xMun + u" - "_s + end.UF};
    QString fone = u"TEL: "_s + MascaraFone(end.fone);
    // The fax shares the telephone's line, so it does not add to the height of the address.
    if (!d.Fax.isEmpty())
        fone += u" - FAX: "_s + MascaraFone(d.Fax);
    linhas << fone;
    if (!d.Site.isEmpty())
        linhas << d.Site;
    if (!d.Email.isEmpty())
        linhas << d.Email;
    Definir(u"rlmEndereco"_s, linhas.join(u'\n'));
    Definir(u"rllInscricaoEstadual"_s, e.IE);
    Definir(u"rllInscrEstSubst"_s, e.IEST);
    Definir(u"rllEmitCNPJ"_s, MascaraCNPJCPF(e.CNPJCPF));
}

// Fills the recipient's block. Missing dates and a postal code of 0 leave their cells blank
// instead of printing a formatted zero.
void TfrlDANFeRLRetrato::PreencherDestinatario()
{
    const TNFe& NFe = *fpNFe;
    const TDest& d = NFe.Dest;
    const TEndereco& end = d.EnderDest;
    Definir(u"rllDestNome"_s, d.xNome);
    // A foreign identification takes precedence and prints as it stands, because the mask is meant
    // for the digits of a CNPJ or CPF.
    Definir(u"rllDestCNPJ"_s, !d.idEstrangeiro.isEmpty() ? d.idEstrangeiro : MascaraCNPJCPF(d.CNPJCPF));
    Definir(u"rllEmissao"_s, DataRetrato(NFe.Ide.dEmi));
    Definir(u"rllDestEndereco"_s, LogradouroRetrato(end, u" "_s));
    Definir(u"rllDestBairro"_s, end.xBairro);
    Definir(u"rllDestCEP"_s, end.CEP > 0 ? MascaraCEP(end.CEP) : QString());
    Definir(u"rllSaida"_s, DataRetrato(NFe.Ide.dSaiEnt));
    Definir(u"rllDestCidade"_s, end.xMun);
    Definir(u"rllDestFone"_s, MascaraFone(end.fone));
    Definir(u"rllDestUF"_s, end.UF);
    Definir(u"rllDestIE"_s, d.IE);
    QString hora;
    // Version 2.0 has a field of its own for the departure time. In the others it is the time part
    // of the departure date, where midnight cannot be told from a date given without a time and so
    // prints nothing: 14:30 gives 14:30:00, 00:00 an empty cell.
    if (NFe.infNFe.Versao() == 2.0) {
        if (!NFe.Ide.hSaiEnt.isZero())
            hora = NFe.Ide.hSaiEnt.time().toString(u"hh:mm:ss"_s);
    } else if (!NFe.Ide.dSaiEnt.isZero() && NFe.Ide.dSaiEnt.time() != QTime(0, 0)) {
        hora = NFe.Ide.dSaiEnt.time().toString(u"hh:mm:ss"_s);
    }
    Definir(u"rllHoraSaida"_s, hora);
}

// Fills the totals, with zeros printed as amounts. Without approximate taxes their cell disappears
// and the four ICMS cells to its left are widened over the space. Only the horizontal measures
// change, so the row keeps its height.
void TfrlDANFeRLRetrato::PreencherImpostos()
{
    const TICMSTot& t = fpNFe->Total.ICMSTot;
    const bool tributos = t.vTotTrib.toDouble() > 0;
    const std::pair<const char*, double> valores[] = {
        {"rllBaseICMS", t.vBC.toDouble()},       {"rllValorICMS", t.vICMS.toDouble()},
        {"rllBaseICMSST", t.vBCST.toDouble()},   {"rllValorICMSST", t.vST.toDouble()},
        {"rllTotalTributos", t.vTotTrib.toDouble()}, {"rllTotalProdutos", t.vProd.toDouble()},
        {"rllFrete", t.vFrete.toDouble()},       {"rllSeguro", t.vSeg.toDouble()},
        {"rllDescontos", t.vDesc.toDouble()},    {"rllAcessorias", t.vOutro.toDouble()},
        {"rllValorIPI", t.vIPI.toDouble()},      {"rllTotalNF", t.vNF.toDouble()}};
    for (const auto& [nome, valor] : valores)
        Definir(QString::fromLatin1(nome), DinheiroRetrato(valor));
    // A titled cell is three elements, the value and its Cap and Box companions; all three must be
    // hidden or an empty frame would remain.
    for (const QString& nome : {u"rllTotalTributos"_s, u"CaprllTotalTributos"_s, u"BoxrllTotalTributos"_s})
        Elemento(nome).visible = tributos;
    if (!tributos) {
        // The ICMS cells spread over the approximate-tax cell: their dividers
        // 144, 288 and 432 left of the products' total.
        const qreal bordas[] = {0, 601 - 432, 601 - 288, 601 - 144, 601};
        const char* nomes[] = {"rllBaseICMS", "rllValorICMS", "rllBaseICMSST", "rllValorICMSST"};
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::fromLatin1(nomes[i]);
            // For the second cell, l is 169 and w is 144: the frame takes 169 to 313, while
            // caption and value start at 171 and are 140 wide, which leaves 2 free on either side.
            const qreal l = bordas[i], w = bordas[i + 1] - bordas[i];
            Elemento(u"Box"_s + n).rect = QRectF(l, Elemento(u"Box"_s + n).rect.top(), w, Elemento(u"Box"_s + n).rect.height());
            for (const QString& parte : {QString(u"Cap"_s + n), n}) {
                QRectF& r = Elemento(parte).rect;
                r = QRectF(l + 2, r.top(), w - 4, r.height());
            }
        }
    }
}

// Fills the carrier's block and the first volume; further volumes print from their own band.
void TfrlDANFeRLRetrato::PreencherTransporte()
{
    const TNFe& NFe = *fpNFe;
    const TTransp& t = NFe.Transp;
    bool ok = false;
    const TdfVersaoDF versao = NumeroParaVersaoDF(ok, NFe.infNFe.Versao());
    Definir(u"rllTransNome"_s, t.Transporta.xNome);
    // The wording of the freight mode depends on the layout version. A version number that is not
    // recognised is read as 4.00, so the cell still gets a description.
    Definir(u"rllTransModFrete"_s, ModalidadeFreteParaDescricao(t.modFrete, ok ? versao : ve400));
    Definir(u"rllTransCodigoANTT"_s, t.veicTransp.RNTC);
    Definir(u"rllTransPlaca"_s, t.veicTransp.placa);
    Definir(u"rllTransUFPlaca"_s, t.veicTransp.UF);
    Definir(u"rllTransCNPJ"_s, MascaraCNPJCPF(t.Transporta.CNPJCPF));
    Definir(u"rllTransEndereco"_s, t.Transporta.xEnder);
    Definir(u"rllTransCidade"_s, t.Transporta.xMun);
    Definir(u"rllTransUF"_s, t.Transporta.UF);
    Definir(u"rllTransIE"_s, t.Transporta.IE);
    // The order is the contract with TextoVolume: the position in this list is the field number
    // passed to it.
    const char* nomes[] = {"rllTransQTDE", "rllTransEspecie", "rllTransMarca",
                           "rllTransNumeracao", "rllTransPesoBruto", "rllTransPesoLiq"};
    for (int c = 0; c < 6; ++c)
        Definir(QString::fromLatin1(nomes[c]), TextoVolume(NFe, 0, c));
}

// Fills the pickup and delivery blocks in one loop, through pointers to the document's two places.
// Only the street decides whether a block prints: a place with a name but a blank street stays
// hidden, although its texts are filled all the same.
void TfrlDANFeRLRetrato::PreencherLocais()
{
    const TNFe& NFe = *fpNFe;
    for (const auto& [local, prefixo, banda] :
         {std::tuple<const TLocal*, QString, QString>{&NFe.Retirada, u"rllRetirada"_s, u"rlbRetirada"_s},
          std::tuple<const TLocal*, QString, QString>{&NFe.Entrega, u"rllEntrega"_s, u"rlbEntrega"_s}}) {
        RLNFe.findBand(banda)->visible = !local->xLgr.trimmed().isEmpty();
        Definir(prefixo + u"Nome"_s, local->xNome);
        Definir(prefixo + u"CNPJ"_s, MascaraCNPJCPF(local->CNPJCPF));
        Definir(prefixo + u"IE"_s, local->IE);
        Definir(prefixo + u"Endereco"_s, LogradouroRetrato(*local, u" - "_s));
        Definir(prefixo + u"Bairro"_s, local->xBairro);
        Definir(prefixo + u"CEP"_s, local->CEP > 0 ? MascaraCEP(local->CEP) : QString());
        Definir(prefixo + u"Cidade"_s, local->xMun);
        Definir(prefixo + u"UF"_s, local->UF);
        Definir(prefixo + u"Fone"_s, MascaraFone(local->fone));
    }
}

// Decides whether the invoice block shows and what it says. The setting ExibeCampoFatura is
// required in every case. From version 4.00 on, and for a payment neither at sight nor on term, an
// invoice number is required too; before that, a payment at sight or on term shows the block even
// without a number.
void TfrlDANFeRLRetrato::PreencherFaturas()
{
    const TNvNFeDANFeRL& d = *fpDANFe;
    const TNFe& NFe = *fpNFe;
    const TFat& fat = NFe.Cobr.Fat;
    const bool numero = !fat.nFat.isEmpty();
    bool mostra = d.ExibeCampoFatura;
    QString pagamento;
    if (NFe.infNFe.Versao() >= 4.0) {
        // The cell now holds a heading of its own, so the caption for the form of payment is
        // blanked.
        Definir(u"CaprllFatPagamento"_s, QString());
        pagamento = u"DADOS DA FATURA"_s;
        mostra = mostra && numero;
    } else if (NFe.Ide.indPag == ipVista) {
        pagamento = u"PAGAMENTO A VISTA"_s;
    } else if (NFe.Ide.indPag == ipPrazo) {
        pagamento = u"PAGAMENTO A PRAZO"_s;
    } else {
        pagamento = u"OUTROS"_s;
        mostra = mostra && numero;
    }
    RLNFe.findBand(u"rlbFaturaReal"_s)->visible = mostra;
    Definir(u"rllFatPagamento"_s, pagamento);
    const std::pair<QString, QString> campos[] = {{u"rllFatNumero"_s, fat.nFat},
                                                  {u"rllFatValorOriginal"_s, DinheiroRetrato(fat.vOrig)},
                                                  {u"rllFatValorDesconto"_s, DinheiroRetrato(fat.vDesc)},
                                                  {u"rllFatValorLiquido"_s, DinheiroRetrato(fat.vLiq)}};
    // Without a number the amounts would print as zeros under their captions. Both are blanked,
    // which leaves only the form of payment in the block.
    for (const auto& [nome, valor] : campos) {
        Definir(nome, numero ? valor : QString());
        if (!numero)
            Definir(u"Cap"_s + nome, QString());
    }
    // These flags switch the bands with the title and captions. The line bands below are separate
    // and follow the records of their data sets, which is also how PosicionarMarcaDagua counts
    // them, so the two have to agree.
    RLNFe.findBand(u"rlbFatura"_s)->visible = NFe.Cobr.Dup.Count() > 0;
    RLNFe.findBand(u"rlbPagamentoReal"_s)->visible = d.ExibeCampoDePagamento == eipQuadro && NFe.pag.Count() > 0;
}

// Fills the receipt stub with the same number and series formats as the identification box, so
// that the two parts match once the stub is torn off.
void TfrlDANFeRLRetrato::PosicionarCanhoto()
{
    const TNFe& NFe = *fpNFe;
    Definir(u"rllRecebemos"_s, u8("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                                   .arg(NFe.Emit.xNome));
    Definir(u"rllNumNF0"_s, u8("Nº ") + RetNumero(NFe.Ide.nNF));
    Definir(u"rllSerie0"_s, u8("SÉRIE ") + RetSerie(NFe.Ide.serie));
    // Looked up with findElement and tested, because only one of the stub's two forms carries the
    // barcode. As with the main one, it shows only for a key of 44 digits.
    if (ReportElement* barras = RLNFe.findElement(u"rliBarCodeRecibo"_s)) {
        const QString chave = ChaveDigitos(NFe);
        barras->visible = chave.size() == 44;
        barras->value = [chave](const ReportContext&) { return QVariant(chave); };
    }
}

// Works out where the watermark goes and leaves a function to move it page by page. The height of
// page 1 depends on which bands show and how many lines they have, so the visibility flags must be
// decided and the data sets filled before this runs.
void TfrlDANFeRLRetrato::PosicionarMarcaDagua()
{
    ReportBand& banda = *RLNFe.findBand(u"rlbMarcaDagua"_s);
    ReportElement& marca = Elemento(u"rliMarcaDagua1"_s);
    if (!marca.visible)
        return;
    // Page 1: halfway between the item header and the additional data. The
    // bands of page 1 are summed as they will print, from the top margin.
    ReportContext primeira;
    primeira.page = 1;
    // Adds the heights along the chain of child bands, from `b` up to but not including the one
    // named `ate`; with no such name in the chain it runs to the end.
    const auto altura = [&](ReportBand* b, const QString& ate) {
        qreal h = 0;
        for (; b && b->name() != ate; b = b->child) {
            // A band's own condition is asked as if for page 1, and otherwise its flag counts. The
            // cancelled or denied strip goes by the flag that PrepararSituacao set, even if it has
            // a condition.
            const bool visivel = b->visibleWhen && b->name() != u"rlbCanceladaDenegada"_s ? b->visibleWhen(primeira)
                                                                                            : b->visible;
            // A line band counts once per record, whatever its flag: three records at a height of
            // 10 add 30, and none, or an unknown data set, adds nothing. The NFe set is left out
            // of this because its band prints once.
            if (!b->dataSetName.isEmpty() && b->dataSetName != u"NFe"_s) {
                db::DataSet* linhas = RLNFe.dataSet(b->dataSetName);
                h += b->height * (linhas ? linhas->recordCount() : 0);
            } else if (visivel) {
                h += b->height;
            }
        }
        return h;
    };
    // The page header and the first page's blocks are two separate chains, so the sum is made in
    // two parts.
    const qreal cabecalho = altura(&banda, u"rlbDestinatario"_s)
                            + altura(RLNFe.findBand(u"rlbDestinatario"_s), u"rlbCabecalhoItens"_s);
    const qreal util = RLNFe.pageSize.height() - RLNFe.margins.top() - RLNFe.margins.bottom();
    // The foot is aligned to the bottom, so its top is found by taking the heights from the
    // additional data to the end of the chain off the usable height.
    const qreal rodape = util - altura(RLNFe.findBand(u"rlbDadosAdicionais"_s), {});
    // With the items starting at 400 and the foot at 900, the centre is 650, and half the
    // picture's height comes off to get its top.
    const qreal topo1 = (cabecalho + rodape) / 2 - AlturaMarcaDagua / 2;
    // The constant is measured from the edge of the sheet, while positions in the band count from
    // the top margin.
    const qreal topoSeguintes = TopoMarcaDaguaContinuacao - RLNFe.margins.top();
    const bool itens = fpNFe->Det.Count() > 0;
    // Runs at each printing of the band, because a single element serves all the pages. Later
    // pages have a shorter header, hence their own position; without items the place of page 1 is
    // kept throughout. The positions are copied in, but the element is held by reference and must
    // live as long as the band.
    banda.beforePrint = [&marca, topo1, topoSeguintes, itens](ReportBand&, const ReportContext& ctx) {
        marca.rect.moveTop(ctx.page > 1 && itens ? topoSeguintes : topo1);
        return true;
    };
}

} // namespace nvx::danfe
