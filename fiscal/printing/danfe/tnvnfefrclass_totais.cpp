// The totals, service tax, transport, billing, payment and additional-text tables.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"
#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/db/memdataset.h"

namespace nvx::danfe {

using namespace nfe;

// Puts the document's tax totals into a single row. The other Carrega methods here keep the same
// order: Criar comes first, so the table is requested even when nfe_ is null; then come the tests
// that may leave it without a row; then append, the fields and post. A field set outside an append
// and post pair would not belong to the new row.
void TNvNFeFRClass::CarregaCalculoImposto()
{
    db::MemDataSet& ds = Criar(CalculoImposto);
    if (!nfe_)
        return;
    const TICMSTot& t = nfe_->Total.ICMSTot;
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    const double vTroco = nfe_->pag.vTroco.toDouble();
    ds.append();
    ds["VBC"] = t.vBC.toDouble();
    ds["VICMS"] = t.vICMS.toDouble();
    ds["VBCST"] = t.vBCST.toDouble();
    ds["VST"] = t.vST.toDouble();
    ds["VProd"] = t.vProd.toDouble();
    ds["VFrete"] = t.vFrete.toDouble();
    ds["VSeg"] = t.vSeg.toDouble();
    ds["VDesc"] = t.vDesc.toDouble();
    ds["vICMSDeson"] = t.vICMSDeson.toDouble();
    ds["VII"] = t.vII.toDouble();
    ds["VIPI"] = t.vIPI.toDouble();
    ds["VPIS"] = t.vPIS.toDouble();
    ds["VCOFINS"] = t.vCOFINS.toDouble();
    ds["VOutro"] = t.vOutro.toDouble();
    ds["VNF"] = t.vNF.toDouble();
    ds["VTotTrib"] = t.vTotTrib.toDouble();
    // DanfeNFe() may answer null, so the percentage falls back to 0 while the rest of the row is
    // still filled.
    ds["VTribPerc"] = danfe ? danfe->ManterVTribPerc(*nfe_) : 0.0;
    if (!owner_->FonteTributos.isEmpty())
        ds["VTribFonte"] = QStringLiteral("(Fonte: ") + owner_->FonteTributos + QLatin1Char(')');
    // The amount handed over is the document total plus the change: with vNF 95.00 and vTroco 5.00
    // it is 100.00, while ValorApagar stays at 95.00.
    ds["vTotPago"] = t.vNF.toDouble() + vTroco;
    ds["vTroco"] = vTroco;
    ds["ValorApagar"] = t.vNF.toDouble();
    ds["VFCP"] = t.vFCP.toDouble();
    ds["VFCPST"] = t.vFCPST.toDouble();
    ds["VFCPSTRet"] = t.vFCPSTRet.toDouble();
    ds["VIPIDevol"] = t.vIPIDevol.toDouble();
    ds.post();
}

void TNvNFeFRClass::CarregaISSQN()
{
    db::MemDataSet& ds = Criar(ISSQN);
    if (!nfe_)
        return;
    const TISSQNtot& t = nfe_->Total.ISSQNtot;
    ds.append();
    ds["vSERV"] = t.vServ.toDouble();
    ds["vBC"] = t.vBC.toDouble();
    ds["vISS"] = t.vISS.toDouble();
    ds["vDescIncond"] = t.vDescIncond.toDouble();
    ds["vISSRet"] = t.vISSRet.toDouble();
    ds.post();
}

void TNvNFeFRClass::CarregaTransportador()
{
    db::MemDataSet& ds = Criar(Transportador);
    if (!nfe_)
        return;
    const TTransporta& t = nfe_->Transp.Transporta;
    bool ok = false;
    ds.append();
    ds["ModFrete"] = ModalidadeFreteParaDescricao(nfe_->Transp.modFrete, NumeroParaVersaoDF(ok, nfe_->infNFe.Versao()));
    ds["CNPJCPF"] = MascaraCNPJCPF(t.CNPJCPF);
    ds["XNome"] = t.xNome;
    ds["IE"] = t.IE;
    ds["XEnder"] = t.xEnder;
    ds["XMun"] = NomeMunicipio(t.xMun);
    ds["UF"] = t.UF;
    ds.post();
}

void TNvNFeFRClass::CarregaVeiculo()
{
    db::MemDataSet& ds = Criar(Veiculo);
    if (!nfe_)
        return;
    const TveicTransp& v = nfe_->Transp.veicTransp;
    ds.append();
    ds["PLACA"] = v.placa;
    ds["UF"] = v.UF;
    ds["RNTC"] = v.RNTC;
    ds.post();
}

// One row per volume, in the order of the collection; an empty collection leaves the table without
// rows.
void TNvNFeFRClass::CarregaVolumes()
{
    db::MemDataSet& ds = Criar(Volumes);
    if (!nfe_)
        return;
    for (int i = 0; i < nfe_->Transp.Vol.Count(); ++i) {
        const TVolCollectionItem& v = nfe_->Transp.Vol[i];
        ds.append();
        ds["QVol"] = double(v.qVol);
        ds["Esp"] = v.esp;
        ds["Marca"] = v.marca;
        ds["NVol"] = v.nVol;
        ds["PesoL"] = v.pesoL.toDouble();
        ds["PesoB"] = v.pesoB.toDouble();
        ds.post();
    }
}

// Writes at most one row. It needs a document, a DANFE object and ExibeCampoFatura, and then
// either an invoice number or, before layout 4.0, a payment indicator other than ipOutras.
void TNvNFeFRClass::CarregaFatura()
{
    db::MemDataSet& ds = Criar(Fatura);
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    if (!nfe_ || !danfe || !danfe->ExibeCampoFatura)
        return;
    const TdfIndicadorPagamento indicador = nfe_->Ide.indPag;
    const bool layout4 = nfe_->infNFe.Versao() >= 4.0;
    const TFat& fat = nfe_->Cobr.Fat;
    // A blank invoice number does not always end the method: at version 3.10 with ipVista the row
    // is still written, carrying only iForma and the caption. At 4.0 the same document gets no
    // row.
    if (fat.nFat.trimmed().isEmpty() && (layout4 || indicador == ipOutras))
        return;
    ds.append();
    ds["iForma"] = int(indicador);
    // From layout 4.0 on the caption is fixed and the payment indicator no longer selects it; the
    // indicator is still stored in iForma.
    if (layout4)
        ds["Pagamento"] = QStringLiteral("DADOS DA FATURA");
    else if (indicador == ipVista)
        ds["Pagamento"] = QStringLiteral("PAGAMENTO À VISTA");
    else if (indicador == ipPrazo)
        ds["Pagamento"] = QStringLiteral("PAGAMENTO A PRAZO");
    else if (indicador == ipOutras)
        ds["Pagamento"] = QStringLiteral("OUTROS");
    // The number and the three amounts go in together or not at all, so a row written only for its
    // caption carries no invoice values.
    if (!fat.nFat.trimmed().isEmpty()) {
        ds["nFat"] = fat.nFat;
        ds["vOrig"] = fat.vOrig.toDouble();
        ds["vDesc"] = fat.vDesc.toDouble();
        ds["vLiq"] = fat.vLiq.toDouble();
    }
    ds.post();
}

void TNvNFeFRClass::CarregaDuplicatas()
{
    db::MemDataSet& ds = Criar(Duplicatas);
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    if (!nfe_ || !danfe)
        return;
    // Up to 3.10 a cash sale (ipVista) lists no instalments while the invoice field is shown;
    // CarregaFatura writes its cash payment row for that same case. With ExibeCampoFatura off, the
    // instalments are listed whatever the indicator.
    if (danfe->ExibeCampoFatura && nfe_->Ide.indPag == ipVista && nfe_->infNFe.Versao() <= 3.10)
        return;
    for (int i = 0; i < nfe_->Cobr.Dup.Count(); ++i) {
        const TDupCollectionItem& d = nfe_->Cobr.Dup[i];
        ds.append();
        ds["NDup"] = d.nDup;
        ds["DVenc"] = FormatoData(d.dVenc);
        ds["VDup"] = d.vDup.toDouble();
        // The document's ID is repeated on each instalment row, which ties the row to its
        // document.
        ds["ChaveNFe"] = nfe_->infNFe.ID;
        ds.post();
    }
}

// Fills the table only when ExibeCampoDePagamento is eipQuadro; any other setting leaves it
// without rows.
void TNvNFeFRClass::CarregaPagamento()
{
    db::MemDataSet& ds = Criar(Pagamento);
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    if (!nfe_ || !danfe || danfe->ExibeCampoDePagamento != eipQuadro)
        return;
    for (int i = 0; i < nfe_->pag.Count(); ++i) {
        const TpagCollectionItem& p = nfe_->pag[i];
        ds.append();
        ds["tPag"] = FormaPagamentoParaDescricao(p.tPag);
        ds["vPag"] = p.vPag.toDouble();
        ds["CNPJ"] = MascaraCNPJ(p.CNPJ);
        ds["tBand"] = BandeiraCartaoParaDescricao(p.tBand);
        ds["cAut"] = p.cAut;
        ds.post();
    }
    // Change becomes an extra row after the payments: one payment of 100.00 with 5.00 of change
    // gives two rows. A sum over vPag would therefore count the change as well. This row sets only
    // tPag and vPag.
    if (nfe_->pag.vTroco.toDouble() > 0) {
        ds.append();
        ds["tPag"] = QStringLiteral("Troco R$");
        ds["vPag"] = nfe_->pag.vTroco.toDouble();
        ds.post();
    }
}

namespace {

// The text split at every ";": a piece that begins with a double quote runs
// to its closing quote, so it may hold ";"; the quotes are dropped. Each piece
// is followed by CR LF.
QString LinhasOBS(const QString& texto)
{
    QString r;
    QString peca;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    for (;;) {
        peca.clear();
        // For a;"b;c"d;e the second piece starts at the quote, takes b;c up to the closing one and
        // then d up to the next separator, so the lines are a, b;cd and e.
        if (i < n && texto.at(i) == QLatin1Char('"')) {
            const qsizetype fim = texto.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the piece takes the whole rest of the text, and the search
            // below finds no separator, which ends the loop.
            const qsizetype ate = fim < 0 ? n : fim;
            peca = texto.mid(i + 1, ate - i - 1);
            i = fim < 0 ? n : fim + 1;
        }
        // What follows a closing quote up to the next ";" stays in the piece.
        const qsizetype separador = texto.indexOf(QLatin1Char(';'), i);
        const qsizetype ate = separador < 0 ? n : separador;
        peca += texto.mid(i, ate - i);
        r += peca + QStringLiteral("\r\n");
        // The test comes after the piece is added, so the last piece also gets its CR LF. A text
        // ending in ";" therefore yields one more, empty line, and an empty text yields a lone CR
        // LF.
        if (separador < 0)
            break;
        i = separador + 1;
    }
    return r;
}

} // namespace

// Joins the additional texts into one string and always writes one row when there is a document,
// even if the text is blank. The order of the concatenation is the printed order: referenced
// documents and payments, then the tax authority's and taxpayer's texts, then contingency.
void TNvNFeFRClass::CarregaInformacoesAdicionais()
{
    db::MemDataSet& ds = Criar(InformacoesAdicionais);
    if (!nfe_)
        return;
    const TNFe& n = *nfe_;
    const TNvNFeDANFEClass* danfe = DanfeNFe();
    QString texto;
    if (danfe)
        texto += danfe->ManterDocreferenciados(n) + danfe->ManterPagamentos(n);
    texto += owner_->ManterInfAdFisco(n) + owner_->ManterObsFisco(n) + owner_->ManterProcreferenciado(n) +
             owner_->ManterInfContr(n) + owner_->ManterInfCompl(n);
    if (danfe)
        texto += danfe->ManterContingencia(n);
    // The blank test is needed because LinhasOBS would turn an empty text into a CR LF, and obs
    // would no longer count as empty below. Trimming serves the test only; the text is split as it
    // stands.
    const QString obs = texto.trimmed().isEmpty() ? QString() : LinhasOBS(texto);
    ds.append();
    ds["OBS"] = obs;
    // This is a 0 or 1 flag for the presence of text, not a count of lines.
    ds["LinhasOBS"] = obs.isEmpty() ? 0 : 1;
    ds["MensagemSEFAZ"] = n.procNFe.xMsg;
    ds.post();
}

} // namespace nvx::danfe
