/*
 * Turns a document into the named in-memory tables that a report layout reads, with most values
 * already formatted as text. The constructor defines the fields once; after SetNFe, CarregarDados
 * refills the document tables in a fixed order, since some loaders read tables filled by earlier
 * ones. Each loader shown recreates its table before it looks at the document, so a null document
 * leaves the table empty instead of showing old rows. The owner supplies the print settings and
 * the rules for names, codes, quantities and prices.
 */
#include "fiscal/printing/danfe/tnvnfefrclass.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/camposdanfe.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"
#include "platform/db/memdataset.h"

namespace nvx::danfe {

using namespace nfe;

namespace {

// A bare CR breaks lines inside the address, consumer and product texts; CRLF is used in the
// fiscal message.
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

// The time of day in the one long form the DANFE prints; empty at midnight
// (a date without time).
QString Hora(const TDateTime& dataHora)
{
    const QTime t = dataHora.time();
    return t == QTime(0, 0) ? QString() : t.toString(QStringLiteral("hh:mm:ss"));
}

// Reads back a field of the current row, so composed texts use the value as stored, masks
// included; the field must have been assigned first.
QString Aparado(const db::MemDataSet& ds, const char* campo)
{
    return ds.fieldByName(QString::fromLatin1(campo)).asString().trimmed();
}

} // namespace

TNvNFeFRClass::TNvNFeFRClass(TNvDFeReport* AOwner)
    : owner_(dynamic_cast<TNvDFeDANFeReport*>(AOwner))
{
    // A null owner fails here as well, because the cast of null gives null. After this check
    // owner_ is used without further tests, apart from the narrower cast in DanfeNFe.
    if (!owner_)
        throw ENvNFeException(QStringLiteral("AOwner deve ser do tipo TNvDFeDANFeReport"));
    // The same index selects the table, its field list and its name in Nomes, so the three orders
    // have to change together.
    for (int t = 0; t < QuantidadeTabelas; ++t) {
        tabelas_[size_t(t)] = std::make_unique<db::MemDataSet>();
        for (const CampoDanfe& c : CamposDanfe(t))
            tabelas_[size_t(t)]->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    }
}

TNvNFeFRClass::~TNvNFeFRClass() = default;

// The position of a name is its index in tabelas_; moving one entry would make DataSet return
// another table under that name.
const QStringList& TNvNFeFRClass::Nomes()
{
    static const QStringList nomes{
        QStringLiteral("Identificacao"), QStringLiteral("Emitente"), QStringLiteral("Destinatario"),
        QStringLiteral("LocalRetirada"), QStringLiteral("LocalEntrega"), QStringLiteral("DadosProdutos"),
        QStringLiteral("CalculoImposto"), QStringLiteral("ISSQN"), QStringLiteral("Transportador"),
        QStringLiteral("Veiculo"), QStringLiteral("Volumes"), QStringLiteral("Fatura"),
        QStringLiteral("Duplicatas"), QStringLiteral("Pagamento"), QStringLiteral("InformacoesAdicionais"),
        QStringLiteral("Parametros"), QStringLiteral("Eventos"), QStringLiteral("Inutilizacao")};
    return nomes;
}

// The same names as Nomes in the order of registration. A name added here but not there would be
// registered with a null table.
const QStringList& TNvNFeFRClass::NomesRegistro()
{
    static const QStringList nomes{
        QStringLiteral("Identificacao"), QStringLiteral("Emitente"), QStringLiteral("Destinatario"),
        QStringLiteral("DadosProdutos"), QStringLiteral("CalculoImposto"), QStringLiteral("Transportador"),
        QStringLiteral("Veiculo"), QStringLiteral("Volumes"), QStringLiteral("Eventos"),
        QStringLiteral("ISSQN"), QStringLiteral("Fatura"), QStringLiteral("LocalRetirada"),
        QStringLiteral("LocalEntrega"), QStringLiteral("InformacoesAdicionais"), QStringLiteral("Pagamento"),
        QStringLiteral("Parametros"), QStringLiteral("Duplicatas"), QStringLiteral("Inutilizacao")};
    return nomes;
}

// Ignores case and gives null for an unknown name. The table stays owned by the builder, so the
// pointer must not be deleted or outlive it.
db::MemDataSet* TNvNFeFRClass::DataSet(const QString& nome) const
{
    for (int t = 0; t < QuantidadeTabelas; ++t)
        if (Nomes().at(t).compare(nome, Qt::CaseInsensitive) == 0)
            return tabelas_[size_t(t)].get();
    return nullptr;
}

// Gives null when the owner is a DANFE report of another kind, so callers need a fallback before
// reading its settings.
const TNvNFeDANFEClass* TNvNFeFRClass::DanfeNFe() const
{
    return dynamic_cast<const TNvNFeDANFEClass*>(owner_);
}

// Leaves the table open and without rows, ready for append. Loaders call it before they test nfe_,
// which is what clears the rows of the previous document.
db::MemDataSet& TNvNFeFRClass::Criar(TTabela tabela) const
{
    db::MemDataSet& ds = Tabela(tabela);
    ds.createDataSet();
    return ds;
}

// The order matters: CarregaDestinatario reads the model stored by CarregaIdentificacao, and
// CarregaDadosProdutos uses the parameters table. Events are not loaded here; the event report
// calls CarregaEventos itself.
void TNvNFeFRClass::CarregarDados()
{
    CarregaParametros();
    CarregaIdentificacao();
    CarregaEmitente();
    CarregaDestinatario();
    CarregaDadosProdutos();
    CarregaCalculoImposto();
    CarregaTransportador();
    CarregaVeiculo();
    CarregaVolumes();
    CarregaDuplicatas();
    CarregaISSQN();
    CarregaLocalRetirada();
    CarregaLocalEntrega();
    CarregaFatura();
    CarregaPagamento();
    CarregaInformacoesAdicionais();
}

void TNvNFeFRClass::CarregaIdentificacao()
{
    db::MemDataSet& ds = Criar(Identificacao);
    if (!nfe_)
        return;
    const TNFe& n = *nfe_;
    const TIde& ide = n.Ide;
    ds.append();
    // Id keeps the bare digits of the key, while Chave holds the same key formatted for reading.
    ds["Id"] = ApenasDigitos(n.infNFe.ID);
    ds["Versao"] = n.infNFe.Versao();
    ds["Chave"] = FormatarChaveAcesso(n.infNFe.ID);
    ds["cUF"] = FormatoDec(ide.cUF);
    ds["cNF"] = FormatoDec(ide.cNF);
    ds["NatOp"] = ide.natOp;
    ds["IndPag"] = IndicadorPagamentoParaTexto(ide.indPag);
    ds["Mod_"] = FormatoDec(ide.modelo);
    ds["Serie"] = FormatoDec(ide.serie);
    ds["NNF"] = FormatarNumeroDocumento(QString::number(ide.nNF));
    // Model 65, the consumer note (NFC-e), shows the time of issue next to the date; other models
    // show the date alone.
    ds["DEmi"] = ide.modelo == 65 ? FormatoDataHora(ide.dEmi) : FormatoData(ide.dEmi);
    // A date not filled in prints as blank, not as the zero date.
    ds["DSaiEnt"] = ide.dSaiEnt.isZero() ? QString() : FormatoData(ide.dSaiEnt);
    ds["TpNF"] = TipoNFeParaTexto(ide.tpNF);
    ds["CMunFG"] = FormatoDec(ide.cMunFG);
    ds["TpImp"] = TipoImpressaoParaTexto(ide.tpImp);
    ds["TpEmis"] = TipoEmissaoParaTexto(ide.tpEmis);
    ds["CDV"] = FormatoDec(ide.cDV);
    ds["TpAmb"] = TipoAmbienteParaTexto(ide.tpAmb);
    ds["FinNFe"] = FinalidadeNFeParaTexto(ide.finNFe);
    ds["ProcEmi"] = ProcessoEmissaoParaTexto(ide.procEmi);
    ds["VerProc"] = ide.verProc;
    // Layout 2.00 had a field of its own for the exit time.
    ds["HoraSaida"] = Hora(n.infNFe.Versao() <= 2.0 ? ide.hSaiEnt : ide.dSaiEnt);
    QString mensagem;
    QString url;
    // The message and the address for looking up the note are filled for model 65 alone; other
    // models store both as empty text.
    if (ide.modelo == 65) {
        // A contingency note that already has a protocol number counts as authorised and gets no
        // pending notice.
        if (ide.tpEmis != teNormal && n.procNFe.nProt.trimmed().isEmpty())
            mensagem = QStringLiteral("EMITIDA EM CONTINGÊNCIA") + CRLF + QStringLiteral("Pendente de autorização");
        // When this is the sole notice, the text begins with two line breaks, which the trimming
        // at the end removes; after a contingency notice they leave a blank line between the two.
        if (ide.tpAmb == taHomologacao)
            mensagem += CRLF + CRLF + QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        if (mensagem.isEmpty())
            mensagem = QStringLiteral("ÁREA DE MENSAGEM FISCAL");
        url = n.infNFeSupl.urlChave;
        // The address carried by the note itself wins. The component is asked only when there is
        // none, and without a component the field stays empty.
        if (url.isEmpty() && owner_->NvNFe())
            url = owner_->NvNFe()->GetURLConsultaNFCe(ide.cUF, ide.tpAmb, n.infNFe.Versao());
    }
    ds["MensagemFiscal"] = mensagem.trimmed();
    ds["URL"] = url;
    ds.post();
}

namespace {

// The address fields the issuer, the recipient and the places share.
void Endereco(db::MemDataSet& ds, const TEndereco& e)
{
    ds["XLgr"] = e.xLgr;
    ds["Nro"] = e.nro;
    ds["XCpl"] = e.xCpl;
    ds["XBairro"] = e.xBairro;
    ds["CMun"] = FormatoDec(e.cMun);
    ds["XMun"] = NomeMunicipio(e.xMun);
    ds["UF"] = e.UF;
    ds["CEP"] = MascaraCEP(e.CEP);
    ds["XPais"] = e.xPais;
    ds["Fone"] = MascaraFone(e.fone);
}

} // namespace

void TNvNFeFRClass::CarregaEmitente()
{
    db::MemDataSet& ds = Criar(Emitente);
    if (!nfe_)
        return;
    const TEmit& e = nfe_->Emit;
    ds.append();
    ds["CNPJ"] = MascaraCNPJCPF(e.CNPJCPF);
    ds["XNome"] = owner_->ManterNomeImpresso(e.xNome, e.xFant);
    ds["XFant"] = e.xFant;
    Endereco(ds, e.EnderEmit);
    ds["CPais"] = FormatoDec(e.EnderEmit.cPais);
    ds["IE"] = e.IE;
    ds["IM"] = e.IM;
    ds["IEST"] = e.IEST;
    ds["CRT"] = CRTParaTexto(e.CRT);
    // The label for the tax code column: issuers under Simples Nacional use CSOSN codes, the
    // others CST.
    ds["DESCR_CST"] = e.CRT == crtSimplesNacional ? QStringLiteral("CSOSN") : QStringLiteral("CST");

    // Built from the fields just stored. Street "Rua A", number "10", complement "Sala 2" and
    // district "Centro" begin "Rua A, 10, Sala 2 - Centro"; a blank complement is dropped with its
    // comma, while the other separators are fixed.
    QString endereco = Aparado(ds, "XLgr") + QStringLiteral(", ") + Aparado(ds, "Nro");
    if (!Aparado(ds, "XCpl").isEmpty())
        endereco += QStringLiteral(", ") + Aparado(ds, "XCpl");
    endereco += QStringLiteral(" - ") + Aparado(ds, "XBairro") + QStringLiteral(" - ") + Aparado(ds, "XMun") +
                QStringLiteral(" - ") + Aparado(ds, "UF") + QStringLiteral(" - CEP: ") + Aparado(ds, "CEP") + CR +
                QStringLiteral(" Fone: ") + Aparado(ds, "Fone");
    // The fax continues the phone's line, whereas the site and the e-mail each start a new one.
    if (!owner_->Fax.trimmed().isEmpty())
        endereco += QStringLiteral(" - FAX: ") + MascaraFone(owner_->Fax.trimmed());
    if (!owner_->Site.trimmed().isEmpty())
        endereco += CR + owner_->Site.trimmed();
    if (!owner_->Email.trimmed().isEmpty())
        endereco += CR + owner_->Email.trimmed();
    ds["DADOS_ENDERECO"] = endereco;
    ds.post();
}

void TNvNFeFRClass::CarregaDestinatario()
{
    db::MemDataSet& ds = Criar(Destinatario);
    if (!nfe_)
        return;
    const TDest& d = nfe_->Dest;
    // A foreign identification takes precedence over CNPJ or CPF and is stored without a mask.
    const bool estrangeiro = !d.idEstrangeiro.trimmed().isEmpty();
    ds.append();
    ds["CNPJCPF"] = estrangeiro ? d.idEstrangeiro : MascaraCNPJCPF(d.CNPJCPF);
    ds["XNome"] = d.xNome;
    Endereco(ds, d.EnderDest);
    ds["CPais"] = FormatoDec(d.EnderDest.cPais);
    ds["IE"] = d.IE;
    QString consumidor;
    // The model is read from the Identificacao table, so that table must be loaded before this
    // method runs.
    if (Aparado(Tabela(Identificacao), "Mod_") == QStringLiteral("65")) {
        const QString documento = Aparado(ds, "CNPJCPF");
        const QString nome = QLatin1Char(' ') + Aparado(ds, "XNome");
        if (estrangeiro)
            consumidor = QStringLiteral("ESTRANGEIRO: ") + documento + nome;
        else if (documento.isEmpty())
            consumidor = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        else
            consumidor = (d.CNPJCPF.trimmed().size() == 11 ? QStringLiteral("CONSUMIDOR CPF: ")
                                                            : QStringLiteral("CONSUMIDOR CNPJ: ")) +
                         documento + nome;
        if (!Aparado(ds, "XLgr").isEmpty())
            consumidor += CR + Aparado(ds, "XLgr") + QStringLiteral(", ") + Aparado(ds, "Nro");
        if (!Aparado(ds, "XCpl").isEmpty())
            consumidor += CR + Aparado(ds, "XCpl");
        // The district and state print only along with a city name; a blank city drops the whole
        // line.
        if (!Aparado(ds, "XMun").isEmpty())
            consumidor += CR + Aparado(ds, "XBairro") + QStringLiteral(" - ") + Aparado(ds, "XMun") +
                          QLatin1Char('/') + Aparado(ds, "UF");
    }
    ds["Consumidor"] = consumidor;
    ds.post();
}

namespace {

// A pick-up or delivery place: a row only when it has a street.
void CarregaLocal(db::MemDataSet& ds, const TLocal& l)
{
    if (l.xLgr.trimmed().isEmpty())
        return;
    ds.append();
    ds["CNPJ"] = MascaraCNPJCPF(l.CNPJCPF);
    // Works on a place as well because TLocal can be passed as a TEndereco.
    Endereco(ds, l);
    ds["XNome"] = l.xNome;
    ds["IE"] = l.IE;
    ds.post();
}

} // namespace

// The table is recreated even when there is no document or no street, so a place from the previous
// note cannot remain.
void TNvNFeFRClass::CarregaLocalRetirada()
{
    db::MemDataSet& ds = Criar(LocalRetirada);
    if (nfe_)
        CarregaLocal(ds, nfe_->Retirada);
}

void TNvNFeFRClass::CarregaLocalEntrega()
{
    db::MemDataSet& ds = Criar(LocalEntrega);
    if (nfe_)
        CarregaLocal(ds, nfe_->Entrega);
}

void TNvNFeFRClass::CarregaDadosProdutos()
{
    // Opens the parameters table when this loader runs by itself; through CarregarDados it is
    // already open.
    if (!Tabela(Parametros).active())
        CarregaParametros();
    Tabela(Parametros).first();
    db::MemDataSet& ds = Criar(DadosProdutos);
    if (!nfe_)
        return;
    const TNFe& n = *nfe_;
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    // An owner that is not an NF-e DANFE has no such setting, and its items print in the
    // commercial unit.
    const TImprimirUnidQtdeValor modo = danfe ? danfe->ImprimeValor : iuComercial;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& det = n.Det[i];
        const TProd& p = det.Prod;
        const TICMS& icms = det.Imposto.ICMS;
        const double qCom = p.qCom.toDouble();
        const double vDesc = p.vDesc.toDouble();
        const double vFrete = p.vFrete.toDouble();
        const double vOutro = p.vOutro.toDouble();
        const double vSeg = p.vSeg.toDouble();
        const double vDeson = icms.vICMSDeson.toDouble();
        const double vProd = p.vProd.toDouble();
        ds.append();
        ds["CProd"] = owner_->ManterCodigo(p.cEAN, p.cProd);
        ds["cEAN"] = p.cEAN;
        // A semicolon in the description marks a line break: "Parafuso;M8" prints on two lines.
        ds["XProd"] = QString(p.xProd).replace(QLatin1Char(';'), CR);
        ds["infAdProd"] = owner_->ManterinfAdProd(n, i);
        ds["NCM"] = p.NCM;
        ds["EXTIPI"] = p.EXTIPI;
        ds["genero"] = QString();
        ds["CFOP"] = p.CFOP;
        ds["UCom"] = p.uCom;
        ds["QCom"] = qCom;
        ds["VUnCom"] = p.vUnCom;
        // The owner decides the printed value from the discount and the gross value; the net value
        // further down starts from the gross vProd instead.
        ds["VProd"] = owner_->ManterVprod(vDesc, vProd);
        ds["cEANTrib"] = p.cEANTrib;
        ds["UTrib"] = p.uTrib;
        ds["QTrib"] = p.qTrib.toDouble();
        ds["vUnTrib"] = p.vUnTrib;
        ds["vFrete"] = FormatoF2(vFrete);
        ds["vOutro"] = FormatoF2(vOutro);
        ds["vSeg"] = FormatoF2(vSeg);
        ds["vDesc"] = FormatoF2(owner_->ManterVDesc(qCom, p.vUnCom, vDesc));
        ds["ORIGEM"] = OrigemMercadoriaParaTexto(icms.orig);
        // The owner gets the issuer's CRT with both codes, since the regime tells which of the two
        // applies.
        ds["CST"] = owner_->ManterCst(n.Emit.CRT, icms.CSOSN, icms.CST);
        ds["vBC"] = FormatoF2(icms.vBC.toDouble());
        ds["pICMS"] = FormatoF2(icms.pICMS.toDouble());
        ds["vICMS"] = FormatoF2(icms.vICMS.toDouble());
        ds["vIPI"] = FormatoF2(det.Imposto.IPI.vIPI.toDouble());
        ds["vIPIDevol"] = FormatoF2(det.vIPIDevol.toDouble());
        ds["pIPI"] = FormatoF2(det.Imposto.IPI.pIPI.toDouble());
        ds["VTotTrib"] = owner_->ManterdvTotTrib(det.Imposto.vTotTrib.toDouble());
        // Stored exactly as in the document, prefix included, unlike the digits kept in Id.
        ds["ChaveNFe"] = n.infNFe.ID;
        ds["vISSQN"] = FormatoF2(det.Imposto.ISSQN.vISSQN.toDouble());
        ds["vBcISSQN"] = FormatoF2(det.Imposto.ISSQN.vBC.toDouble());
        ds["vBcST"] = FormatoF2(icms.vBCST.toDouble());
        ds["pMVAST"] = FormatoF2(icms.pMVAST.toDouble());
        ds["pICMSST"] = FormatoF2(icms.pICMSST.toDouble());
        ds["vICMSST"] = FormatoF2(icms.vICMSST.toDouble());
        ds["DescricaoProduto"] = owner_->ManterXProd(n, i);
        // Both units print only when they differ. With "CX" and "UN" the row shows the two; with
        // "UN" twice it falls through to the commercial branch, so the same figures are not
        // repeated.
        const bool ambas = modo == iuComercialETributavel && p.uCom != p.uTrib;
        if (ambas) {
            ds["Unidade"] = owner_->ManterUnidades(p.uCom, p.uTrib);
            ds["Quantidade"] = owner_->ManterQuantidades(qCom, p.qTrib.toDouble());
            ds["ValorUnitario"] = owner_->ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        } else if (modo == iuTributavel) {
            ds["Unidade"] = p.uTrib;
            ds["Quantidade"] = owner_->FormatarQuantidade(p.qTrib.toDouble());
            ds["ValorUnitario"] = owner_->FormatarValorUnitario(p.vUnTrib);
        } else {
            ds["Unidade"] = p.uCom;
            ds["Quantidade"] = owner_->FormatarQuantidade(qCom);
            ds["ValorUnitario"] = owner_->FormatarValorUnitario(p.vUnCom);
        }
        // ICMS relief counts as a discount. With a product value of 100, discount 10, relief 5,
        // other costs 2, freight 8 and insurance 1, the net is 96, the additions 11 and the
        // discounts 15. IPI and ICMS-ST do not enter the sum.
        ds["ValorLiquido"] = FormatoF2(vProd - vDesc - vDeson + vOutro + vFrete + vSeg);
        ds["ValorAcrescimos"] = FormatoF2(vOutro + vFrete + vSeg);
        ds["ValorDescontos"] = FormatoF2(vDesc + vDeson);
        ds.post();
    }
}

} // namespace nvx::danfe
