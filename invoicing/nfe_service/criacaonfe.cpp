/*
 * Builds the XML of one fiscal document, NF-e or NFC-e, from the order held in the TDM buffers and
 * the values in ArgumentosNFe. CriarXML drives it: the steps fill their parts of one TNFe, and
 * etapa_ records the stage reached so that an unexpected failure can name it. Their order matters:
 * the recipient step reads the direction set by the identification, the delivery step reads the
 * recipient's document, and totals and notes read the sums that ItensNFe leaves in somas_. The
 * answer is the saved file's path or an error text.
 */
#include "invoicing/nfe_service/criacaonfe.h"

#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/nfe_service/ajustavencimentos.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/nfe_service/contingenciasvc.h"
#include "invoicing/nfe_service/erronfe.h"
#include "invoicing/nfe_service/itensnfe.h"
#include "platform/base/digitos.h"
#include "platform/base/installsettings.h"
#include "platform/ui/ui.h"

#include <QFile>

namespace nvx::invoicing {

using namespace nvx::nfe;

namespace {

QString TextoDoCampo(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString();
}

Currency ValorDoCampo(db::DataSet& ds, const char* campo)
{
    return Currency::fromDouble(ds[QString::fromLatin1(campo)].asFloat());
}

// A number text of the data as an integer; a text without digits raises, and the
// step being built then names itself.
int Inteiro(const QString& texto)
{
    // Separators are dropped first, so "80010-000" gives 80010000; digits too many for an int
    // raise as well.
    bool ok = false;
    const int n = SoDigitos(texto).toInt(&ok);
    if (!ok)
        throw std::runtime_error("número inválido");
    return n;
}

// The street part of an address from the columns of a row that name street,
// number, complement, district, municipality code, municipality and state (empty
// names are left out); the postal code, given, must hold digits.
struct ColunasEndereco {
    const char *lgr, *nro, *cpl, *bairro, *cmun, *xmun, *uf, *cep;
};

void Endereco(TEndereco& e, db::DataSet& ds, const ColunasEndereco& c)
{
    e.xLgr = TextoDoCampo(ds, c.lgr);
    e.nro = TextoDoCampo(ds, c.nro);
    e.xCpl = TextoDoCampo(ds, c.cpl);
    e.xBairro = TextoDoCampo(ds, c.bairro);
    // An empty municipality column leaves code, name and state untouched together. destinatario
    // relies on this: it sets the three itself and then passes "" for them.
    if (*c.cmun) {
        e.cMun = ds[QString::fromLatin1(c.cmun)].asInteger();
        e.xMun = TextoDoCampo(ds, c.xmun);
        e.UF = TextoDoCampo(ds, c.uf).trimmed();
    }
    e.CEP = Inteiro(TextoDoCampo(ds, c.cep));
}

bool MesmoValor(Currency a, Currency b)
{
    // Absorbs rounding between the sum of the instalments and the document total: a difference of
    // 49 raw units matches, 50 does not.
    return qAbs((a - b).raw()) < 50;
}

bool EhVenda(const QString& op)
{
    // These codes decide two things: due dates are moved only for them, and an operation outside
    // them gets the "no payment" line.
    return op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("N");
}

bool EhCartao(TdfFormaPagamento forma)
{
    return forma == fpCartaoCredito || forma == fpCartaoDebito;
}

// Card integration, brand and processor of a payment line from its payment form.
void DadosCartao(TpagCollectionItem& linha, db::DataSet& fpg)
{
    if (EhCartao(linha.tPag)) {
        linha.tpIntegra = tiPagNaoIntegrado;
        bool ok = false;
        linha.tBand = TextoParaBandeiraCartao(ok, TextoDoCampo(fpg, "TBAND").trimmed());
    }
    const QString credenciadora = SoDigitos(TextoDoCampo(fpg, "CNPJ_CREDENCIADORA"));
    if (!credenciadora.isEmpty())
        linha.CNPJ = credenciadora;
}

ErroNFe ErroFormaPagamento(const QString& tipo)
{
    return ErroNFe(QStringLiteral("Erro ao criar o XML da Nota Fiscal\rErro no cadastro da forma de pagamento: ") + tipo);
}

TdfModalidadeFrete Modalidade(const QString& freteCta)
{
    if (freteCta == QLatin1String("1"))
        return mfContaEmitente;
    if (freteCta == QLatin1String("2"))
        return mfContaDestinatario;
    if (freteCta == QLatin1String("3"))
        return mfContaTerceiros;
    return mfSemFrete;
}

// A weight typed with the decimal comma; false for a text that is not a number.
bool Peso(const QString& texto, Currency& peso)
{
    bool ok = false;
    // Dots are taken as thousand separators and removed before the comma becomes the decimal
    // point: "1.234,50" turns into "1234.50". On a bad text `peso` keeps the value it had.
    const double v = QString(texto).trimmed().remove(u'.').replace(u',', u'.').toDouble(&ok);
    if (ok)
        peso = Currency::fromDouble(v);
    return ok;
}

} // namespace

CriacaoNFe::CriacaoNFe(TNvNFe& nvNFe, core::TDM& dm) : nvNFe_(nvNFe), dm_(dm), empresa_(&dm.connection()) {}

// Reads the branch's row on first use and keeps it open, so that the steps of one document share
// the same settings. Callers get the query itself, standing on its row, and must not move or close
// it.
db::Query& CriacaoNFe::empresa()
{
    if (!empresa_.active()) {
        empresa_.setSql(QStringLiteral("select * from empresa where filial=:filial"));
        empresa_.setParam(QStringLiteral("filial"), core::principal().vFilial);
        empresa_.open();
        if (empresa_.eof())
            throw std::runtime_error("filial sem cadastro de empresa");
    }
    return empresa_;
}

bool CriacaoNFe::saida(const QString& op)
{
    db::Query q(&dm_.connection());
    q.setSql(QStringLiteral("select es from tpop where codigo=:c"));
    q.setParam(QStringLiteral("c"), op);
    q.open();
    return !q.eof() && q[QStringLiteral("ES")].asString().trimmed() == QLatin1String("S");
}

// Leaves `fpg` open on the row found, so the caller reads TPAG, TBAND and the like from it
// straight afterwards; on false there is no row to read. upper() on both sides lets "dc" find
// "DC".
bool CriacaoNFe::formaPagamento(db::Query& fpg, const QString& codigo)
{
    fpg.setSql(QStringLiteral("select * from fpg where upper(codigo)=upper(:c)"));
    fpg.setParam(QStringLiteral("c"), codigo.trimmed());
    fpg.open();
    return !fpg.eof();
}

// Works in two stages with separate error texts: filling the document, then saving it. On success
// the moved due dates stay moved, so that receivables and document agree; an exception from a step
// comes back as a text.
QString CriacaoNFe::CriarXML(const ArgumentosNFe& a)
{
    etapa_ = QStringLiteral("Configuração NFe");
    somas_ = SomasNFe{};
    TotalProd = vImpostos = vlDesc = Currency();
    // Rows due today or earlier move to tomorrow (the order screen has usually done
    // it before posting, and then nothing moves here); what moves here goes back
    // when the document cannot be built.
    VencimentosAjustados movidos;
    // Holds `movidos` by reference, so it sees rows moved after this point; while the list is
    // empty nothing is put back. It returns a copy, so no reference to a temporary text gets out.
    const auto resposta = [&](const QString& texto) {
        return DesfazVencimentosSeErro(dm_.AxPgto, movidos, texto);
    };
    NotaFiscal* nota = nullptr;
    try {
        // Closing makes empresa() read the row again, so a contingency or test mode switched since
        // the last document takes effect in this one.
        empresa_.close();
        db::Query& emp = empresa();

        int layout = 0;
        // The user is asked only for an NF-e whose branch has a layout of 1 or more. With 2 in the
        // column, "yes" passes 2 to ItensNFe and "no" passes 0.
        const int padrao = emp[QStringLiteral("PADRAO_DESCRICAO_NFE")].asInteger();
        if (a.TPNF == QLatin1String("NE") && padrao >= 1
            && ui::confirm(QStringLiteral("Utilizar Layout alternativo na Descrição dos itens?"),
                           QStringLiteral("Nota Fiscal Eletrônica")))
            layout = padrao;

        nota = &nvNFe_.NotasFiscais().Add();
        TNFe& n = nota->NFe();
        identificacao(n, a);

        etapa_ = QStringLiteral("Responsável Técnico");
        responsavelTecnico(n);
        presenca(n, a);

        etapa_ = QStringLiteral("Faturamento");
        // Has to run ahead of pagamento, which copies DATA into the duplicates; moved later, the
        // document would carry the old due dates.
        if (EhVenda(a.Op))
            movidos = AjustaVencimentosNFe(dm_.AxPgto);
        pagamento(n, a);
        n.Ide.verProc = QStringLiteral("4.01");
        n.Ide.cUF = emp[QStringLiteral("CODUF")].asInteger();
        n.Ide.cMunFG = emp[QStringLiteral("CODMUN")].asInteger();
        autorizados(n);

        etapa_ = QStringLiteral("Emitente");
        emitente(n);
        etapa_ = QStringLiteral("Destinatário");
        destinatario(n, a);
        etapa_ = QStringLiteral("Local de Entrega");
        entrega(n, a);

        ItensNFe(dm_, emp, etapa_).Gerar(n, a, layout, core::agoraServidor().date(), somas_);
        // Copied once the items are complete; when Gerar throws, these sums stay at the zero set
        // on entry.
        TotalProd = somas_.TotalProd;
        vImpostos = somas_.vImpostos;
        vlDesc = somas_.vlDesc;

        etapa_ = QStringLiteral("Total dos itens");
        totais(n);
        etapa_ = QStringLiteral("Transportadora");
        transporte(n, a);
        etapa_ = QStringLiteral("Informações adicionais");
        informacoes(n, a);
    } catch (const ErroNFe& e) {
        // An ErroNFe already carries the whole text for the user. It must start with "Erro", or
        // RespostaDeErro does not recognise it and the moved due dates are not put back.
        return resposta(e.texto());
    } catch (...) {
        // Other exceptions lose their message and answer the stage instead: an unregistered
        // carrier gives "Erro ao criar o XML da Nota Fiscal:", a carriage return and
        // "Transportadora". A new step therefore needs its own etapa_ set before it.
        return resposta(QStringLiteral("Erro ao criar o XML da Nota Fiscal:\r") + etapa_);
    }

    const QString falha = QStringLiteral("Erro ao salvar XML da Nota Fiscal");
    try {
        // A true answer is not enough: the file must exist too, since its path is what the caller
        // gets.
        if (!nota->GravarXML() || !QFile::exists(nota->NomeArq()))
            return resposta(falha);
    } catch (...) {
        return resposta(falha);
    }
    return nota->NomeArq();
}

// Comes first because later steps build on the Ide group: presenca and pagamento add to it and
// destinatario reads tpNF. dm_.CF must already stand on the order's party, whose state decides
// idDest.
void CriacaoNFe::identificacao(TNFe& n, const ArgumentosNFe& a)
{
    db::Query& emp = empresa();
    db::DataSet& cf = dm_.CF;
    const QDateTime agora = core::agoraServidor();
    const QString ufEmpresa = TextoDoCampo(emp, "ESTADO").trimmed();
    const QString ufParte = TextoDoCampo(cf, "ESTADO").trimmed();
    const bool nfce = a.TPNF == QLatin1String("NC");
    TIde& ide = n.Ide;

    ide.natOp = a.NaturezaOperacao;
    ide.nNF = a.NF;
    // The key's numeric code is drawn, never the order or document number: with a
    // known code anyone could make the key and read the document on the public consult.
    ide.cNF = SortearCodigoNumerico(a.NF);
    // At most ten redraws while the code equals the order number, so the loop ends whatever the
    // draws give.
    for (int i = 0; i < 10 && ide.cNF == a.Nped; ++i)
        ide.cNF = SortearCodigoNumerico(a.NF);
    ide.serie = a.Serie;
    // The chosen day is joined with the server's clock: the 10th, issued at 14:35, gives the 10th
    // at 14:35. An invalid date takes the server's day.
    ide.dEmi = TDateTime::fromDateTime(QDateTime(a.DtEmissao.isValid() ? a.DtEmissao : agora.date(), agora.time()));
    ide.dSaiEnt = TDateTime::fromDateTime(QDateTime(a.DtSaida.isValid() ? a.DtSaida : agora.date(), agora.time()));

    if (nfce) {
        ide.modelo = 65;
        ide.tpImp = tiNFCe;
    } else {
        ide.modelo = 55;
        ide.tpImp = a.NSite >= 1 && emp[QStringLiteral("DANFE_SIMPLIFICADO")].asBoolean() ? tiSimplificado : tiRetrato;
    }

    // Abroad is tested first, as "EX" also differs from the company's state and would otherwise
    // pass for interstate. The consumer "000001" is internal whatever state its row holds. With
    // the company in PR, a customer in SP is interstate and one in PR internal.
    if (ufParte == QLatin1String("EX"))
        ide.idDest = doExterior;
    else if (a.ClienteFornecedor != QLatin1String("000001") && ufParte != ufEmpresa)
        ide.idDest = doInterestadual;
    else
        ide.idDest = doInterna;

    ide.tpAmb = emp[QStringLiteral("HOMOLOGACAO")].asBoolean() ? taHomologacao : taProducao;
    ide.tpNF = saida(a.Op) ? tnSaida : tnEntrada;

    if (nfce) {
        // The two models have separate switches: CONT_NFCE puts just the NFC-e offline,
        // CONTINGENCIA below affects just the NF-e.
        if (emp[QStringLiteral("CONT_NFCE")].asInteger() != 0) {
            ide.tpEmis = teOffLine;
            ide.dhCont = TDateTime::fromDateTime(agora);
            ide.xJust = QStringLiteral("ERRO ACESSO WEBSERVICE");
        } else {
            ide.tpEmis = teNormal;
        }
    } else {
        const int contingencia = emp[QStringLiteral("CONTINGENCIA")].asInteger();
        if (contingencia == 0)
            ide.tpEmis = teNormal;
        else if (contingencia == 1)
            ide.tpEmis = FormaContingenciaSVC(ufEmpresa);
        else if (contingencia == 2)
            ide.tpEmis = teFSDA;
        if (contingencia != 0) {
            ide.dhCont = TDateTime::fromDateTime(agora);
            ide.xJust = QStringLiteral("INTERNET INSTAVEL OU SITE DA RECEITA EM CONTIGENCIA");
        }
    }

    if (nfce) {
        ide.finNFe = fnNormal;
    } else {
        static const QStringList devolucoes{QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("3"),
                                            QStringLiteral("Q"), QStringLiteral("4")};
        // An access key wins over the return test, so operation "8" with a key is an adjustment,
        // not a return. Operation "4" gets the same purpose but no reference to the key.
        if (!a.cChaveEstorno.isEmpty()) {
            ide.finNFe = fnAjuste;
            if (a.Op != QLatin1String("4"))
                ide.NFref.New().refNFe = a.cChaveEstorno;
        } else if (devolucoes.contains(a.Op) && a.CFOP != QLatin1String("1904") && a.CFOP != QLatin1String("2904")) {
            ide.finNFe = fnDevolucao;
        } else {
            ide.finNFe = fnNormal;
        }
        if (!a.CupomRef.isEmpty()) {
            TRefECF& ecf = ide.NFref.New().RefECF;
            ecf.modelo = ECFModRef2D;
            ecf.nCOO = a.CupomRef;
            ecf.nECF = a.nECFRef;
        }
    }
    ide.indFinal = Bib::EhConsumidorFinal(a.TPNF) ? cfConsumidorFinal : cfNao;
}

void CriacaoNFe::responsavelTecnico(TNFe& n)
{
    if (TextoDoCampo(empresa(), "ESTADO").trimmed() != QLatin1String("PR"))
        return;
    const InstallSettings& conf = installSettings();
    TinfRespTec& r = n.infRespTec;
    r.CNPJ = SoDigitos(conf.value(QStringLiteral("NFe/RespTecCNPJ")));
    r.xContato = conf.value(QStringLiteral("NFe/RespTecContato")).trimmed();
    r.email = conf.value(QStringLiteral("NFe/RespTecEmail")).trimmed();
    r.fone = SoDigitos(conf.value(QStringLiteral("NFe/RespTecFone")));
    // All four values are required in PR; one left empty stops the document under the stage
    // "Responsável Técnico".
    if (r.CNPJ.isEmpty() || r.xContato.isEmpty() || r.email.isEmpty() || r.fone.isEmpty())
        throw std::runtime_error("responsável técnico não configurado");
}

void CriacaoNFe::presenca(TNFe& n, const ArgumentosNFe& a)
{
    if (a.NSite <= 0) {
        n.Ide.indPres = pcPresencial;
        return;
    }
    n.Ide.indPres = pcInternet;
    // Sellers beginning with "SITE", and "WPRESS", count as the shop's own channel. Another name
    // on a web order means an intermediary, whose CNPJ and shop id come from the payment form's
    // row.
    if (a.Vendedor.startsWith(QLatin1String("SITE")) || a.Vendedor == QLatin1String("WPRESS")) {
        n.Ide.indIntermed = iiOperacaoSemIntermediador;
        return;
    }
    n.Ide.indIntermed = iiOperacaoComIntermediador;
    db::Query fpg(&dm_.connection());
    if (formaPagamento(fpg, a.FPG)) {
        n.infIntermed.CNPJ = SoDigitos(TextoDoCampo(fpg, "CNPJ_INTERMEDIADORA"));
        n.infIntermed.idCadIntTran = TextoDoCampo(fpg, "LOJA_MKT").trimmed();
    }
}

// Chooses among four shapes. A non-sale gets one line without payment; "OU" gets a line per
// payment row; the term codes DC, RR, BR and BS get one line, with duplicates if the branch asks
// for them; another code gets one line from its payment form. Rows are detailed only when they add
// up to TOTALNF, otherwise one line carries the total. AxPgto may be closed; when open it is left
// sorted by DATA.
void CriacaoNFe::pagamento(TNFe& n, const ArgumentosNFe& a)
{
    TpagCollection& pag = n.pag;
    if (!EhVenda(a.Op)) {
        TpagCollectionItem& linha = pag.New();
        linha.tPag = fpSemPagamento;
        linha.vPag = Currency();
        return;
    }
    db::Query& pg = dm_.AxPgto;
    const bool aberto = pg.active();
    Currency soma;
    if (aberto) {
        for (pg.first(); !pg.eof(); pg.next())
            soma += ValorDoCampo(pg, "VALOR");
        // With the earliest row first, the duplicates below are numbered in the order they fall
        // due.
        pg.setIndexFieldNames(QStringLiteral("DATA"));
        pg.first();
    }
    const Currency total = ValorDoCampo(dm_.AuxCtr, "TOTALNF");
    const QString fpgCodigo = a.FPG.trimmed();
    const bool prazo = fpgCodigo == QLatin1String("DC") || fpgCodigo == QLatin1String("RR")
                       || fpgCodigo == QLatin1String("BR") || fpgCodigo == QLatin1String("BS");
    const bool outras = fpgCodigo == QLatin1String("OU");
    n.Ide.indPag = outras ? ipOutras : prazo ? ipPrazo : ipVista;
    db::Query fpg(&dm_.connection());

    if (outras && aberto) {
        // Rows of 60.00 and 40.00 against a total of 100.00 give two lines; against 110.00 they
        // give one cash line of 110.00.
        if (!MesmoValor(total, soma)) {
            TpagCollectionItem& linha = pag.New();
            linha.tPag = fpDinheiro;
            linha.vPag = total;
            return;
        }
        for (pg.first(); !pg.eof(); pg.next()) {
            const QString tipo = TextoDoCampo(pg, "TIPO").trimmed();
            const bool achou = formaPagamento(fpg, tipo);
            TpagCollectionItem& linha = pag.New();
            bool ok = true;
            if (tipo == QLatin1String("SN"))
                linha.tPag = TextoParaFormaPagamento(ok, QStringLiteral("99"));
            else
                linha.tPag = TextoParaFormaPagamento(ok, achou ? TextoDoCampo(fpg, "TPAG").trimmed() : QString());
            if (!ok)
                throw ErroFormaPagamento(TextoDoCampo(pg, "TIPO"));
            linha.vPag = ValorDoCampo(pg, "VALOR");
            if (achou)
                DadosCartao(linha, fpg);
        }
        pg.first();
        return;
    }

    if (prazo) {
        TpagCollectionItem& linha = pag.New();
        linha.vPag = total;
        // Without rows that match the total there are no instalments to state, so a bank slip for
        // the whole amount goes out without duplicates.
        if (!aberto || !MesmoValor(total, soma)) {
            linha.tPag = fpBoletoBancario;
            return;
        }
        const bool duplicatas = empresa()[QStringLiteral("NFE_BR_DP")].asBoolean();
        linha.tPag = duplicatas ? fpDuplicataMercantil : fpBoletoBancario;
        if (!duplicatas)
            return;
        TCobr& cobr = n.Cobr;
        cobr.Fat.nFat = QString::number(a.NF);
        cobr.Fat.vOrig = total;
        cobr.Fat.vLiq = total;
        cobr.Fat.vDesc = Currency();
        pg.first();
        // When the earliest row is "PARCELA ÚNICA" it is passed over, and number 001 goes to the
        // row after it.
        if (!pg.eof() && TextoDoCampo(pg, "NDOCTO").trimmed() == QStringLiteral("PARCELA ÚNICA"))
            pg.next();
        for (int i = 1; !pg.eof(); pg.next(), ++i) {
            TDupCollectionItem& dup = cobr.Dup.New();
            dup.nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            dup.dVenc = TDateTime::fromDate(pg[QStringLiteral("DATA")].asDate());
            dup.vDup = ValorDoCampo(pg, "VALOR");
        }
        pg.first();
        return;
    }

    // Reached by forms such as "R$", and also by "OU" when AxPgto is closed, which then becomes a
    // cash line for the total.
    const bool achou = formaPagamento(fpg, fpgCodigo);
    TpagCollectionItem& linha = pag.New();
    if (outras) {
        linha.tPag = fpDinheiro;
    } else {
        bool ok = false;
        linha.tPag = TextoParaFormaPagamento(ok, achou ? TextoDoCampo(fpg, "TPAG").trimmed() : QString());
        if (!ok)
            throw ErroFormaPagamento(aberto && !pg.isEmpty() ? TextoDoCampo(pg, "TIPO") : a.FPG);
    }
    if (achou)
        DadosCartao(linha, fpg);
    linha.vPag = total;
    // Cash outside the web shop takes the amount of the first row. With a total of 87.50 and a row
    // of 100.00, vPag is 100.00 and vTroco 12.50; with equal amounts vTroco is not set.
    if (fpgCodigo == QLatin1String("R$") && a.NSite == 0 && aberto && !pg.isEmpty()) {
        pg.first();
        linha.vPag = ValorDoCampo(pg, "VALOR");
        if (linha.vPag > total)
            pag.vTroco = linha.vPag - total;
    }
}

void CriacaoNFe::autorizados(TNFe& n)
{
    // Only the accountant of the issuing branch may download its documents.
    db::Query q(&dm_.connection());
    // The accountant's code is "CTD" plus the branch, so branch "001" looks for "CTD001". No row,
    // AUTXML off or a CGC without digits adds nobody and is not an error.
    q.setSql(QStringLiteral("select cgc, autxml from contador where codigo=:c"));
    q.setParam(QStringLiteral("c"), QString(QStringLiteral("CTD") + core::principal().vFilial));
    q.open();
    if (!q.eof() && q[QStringLiteral("AUTXML")].asBoolean()) {
        const QString documento = SoDigitos(q[QStringLiteral("CGC")].asString());
        if (!documento.isEmpty())
            n.autXML.New().CNPJCPF = documento;
    }
}

void CriacaoNFe::emitente(TNFe& n)
{
    db::Query& emp = empresa();
    TEmit& e = n.Emit;
    e.CNPJCPF = SoDigitos(TextoDoCampo(emp, "CGC"));
    e.IE = SoDigitos(TextoDoCampo(emp, "INSCR"));
    e.xNome = TextoDoCampo(emp, "RAZSOCIAL");
    e.xFant = TextoDoCampo(emp, "NOME");
    const int crt = emp[QStringLiteral("CRT")].asInteger();
    e.CRT = crt == 1 ? crtSimplesNacional : crt == 2 ? crtSimplesExcessoReceita : crtRegimeNormal;
    TenderEmit& d = e.EnderEmit;
    d.fone = SoDigitos(TextoDoCampo(emp, "TELRES"));
    Endereco(d, emp, {"ENDERECO", "NUM", "COMPLEMENTO", "BAIRRO", "CODMUN", "CIDADE", "ESTADO", "CEP"});
    d.cPais = 1058;
    d.xPais = QStringLiteral("BRASIL");
    if (!emp[QStringLiteral("IM")].isNull())
        e.IM = TextoDoCampo(emp, "IM");
    if (!emp[QStringLiteral("CNAE")].isNull())
        e.CNAE = TextoDoCampo(emp, "CNAE");
}

void CriacaoNFe::destinatario(TNFe& n, const ArgumentosNFe& a)
{
    TDest& d = n.Dest;
    d.indIEDest = inNaoContribuinte;
    if (a.TPNF == QLatin1String("NC")) {
        // The CPF comes from the operation's context, not from the party's row. Without one, an
        // NFC-e goes out with just the non-contributor mark.
        const QString cpf = SoDigitos(core::contexto().CPFCupom);
        if (!cpf.isEmpty())
            d.CNPJCPF = cpf;
        return;
    }
    db::DataSet& cf = dm_.CF;
    db::Query& emp = empresa();
    d.xNome = TextoDoCampo(cf, "RAZSOCIAL").left(60);
    TenderDest& e = d.EnderDest;
    if (TextoDoCampo(cf, "ESTADO").trimmed() != QLatin1String("EX")) {
        if (emp[QStringLiteral("HOMOLOGACAO")].asBoolean()) {
            // In the test environment the party's own number, name and state registration stay out
            // of the document; the address still comes from CF.
            d.CNPJCPF = QStringLiteral("99999999000191");
            d.xNome = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
        } else {
            const QString inscr = TextoDoCampo(cf, "INSCR").trimmed();
            if (cf[QStringLiteral("ESTRANGEIRO")].asBoolean())
                d.idEstrangeiro = inscr;
            else
                d.CNPJCPF = SoDigitos(TextoDoCampo(cf, "CGC"));
            // A contributor must be a company ("J"), have a registration not beginning with
            // "ISENT" and not be marked otherwise; an empty CONTRIBUINTE counts as yes. "ISENTO"
            // in INSCR thus leaves the party a non-contributor without IE.
            if (TextoDoCampo(cf, "FJ").trimmed() == QLatin1String("J") && !inscr.startsWith(QLatin1String("ISENT"))
                && (cf[QStringLiteral("CONTRIBUINTE")].isNull() || cf[QStringLiteral("CONTRIBUINTE")].asBoolean())) {
                d.indIEDest = inContribuinte;
                d.IE = SoDigitos(inscr);
            }
        }
        e.cMun = cf[QStringLiteral("CODMUN")].asInteger();
        e.xMun = TextoDoCampo(cf, "CIDADE");
        e.UF = TextoDoCampo(cf, "ESTADO").trimmed();
        e.cPais = 1058;
        e.xPais = QStringLiteral("BRASIL");
        db::Query s(&dm_.connection());
        s.setSql(QStringLiteral("select suframa from cliforn where codigo=:c and tipo=:t"));
        s.setParam(QStringLiteral("c"), TextoDoCampo(cf, "CODIGO"));
        s.setParam(QStringLiteral("t"), TextoDoCampo(cf, "TIPO"));
        s.open();
        if (!s.eof() && !s[QStringLiteral("SUFRAMA")].isNull() && !s[QStringLiteral("SUFRAMA")].asString().trimmed().isEmpty())
            d.ISUF = s[QStringLiteral("SUFRAMA")].asString().trimmed();
    } else {
        if (n.Ide.tpNF == tnSaida) {
            n.exporta.UFSaidaPais = a.UFEmb;
            n.exporta.xLocExporta = a.LocEmb.left(60);
        }
        d.idEstrangeiro = TextoDoCampo(cf, "INSCR").trimmed();
        e.cMun = 9999999;
        e.xMun = QStringLiteral("EXTERIOR");
        e.UF = QStringLiteral("EX");
        db::Query p(&dm_.connection());
        p.setSql(QStringLiteral("select bacen, nome from paises where codigo=:c"));
        p.setParam(QStringLiteral("c"), cf[QStringLiteral("PAIS")].asInteger());
        p.open();
        // The document needs the country's BACEN code, so an unregistered country stops it.
        if (p.eof())
            throw std::runtime_error("país não cadastrado");
        e.cPais = p[QStringLiteral("BACEN")].asInteger();
        e.xPais = p[QStringLiteral("NOME")].asString();
    }
    Endereco(e, cf, {"ENDERECO", "NUM", "COMPLEMENTO", "BAIRRO", "", "", "", "CEP"});
    e.fone = SoDigitos(TextoDoCampo(cf, "TEL"));
    if (emp[QStringLiteral("EMAIL_NFE")].asBoolean())
        d.Email = TextoDoCampo(cf, "EMAIL").trimmed();
}

void CriacaoNFe::entrega(TNFe& n, const ArgumentosNFe& a)
{
    // A delivery row that cannot be found is left out like row 0, without an error.
    if (a.vEntrega <= 0 || !Bib::AchaEntrega(a.vEntrega))
        return;
    db::DataSet& en = dm_.Entrega;
    TEntrega& e = n.Entrega;
    e.CNPJCPF = n.Dest.CNPJCPF;
    e.xNome = TextoDoCampo(en, "CONTATOE");
    Endereco(e, en, {"ENDE", "NUME", "COMPLE", "BAIRROE", "CODMUNE", "CIDE", "UFE", "CEPE"});
}

void CriacaoNFe::totais(TNFe& n)
{
    TICMSTot& t = n.Total.ICMSTot;
    const SomasNFe& s = somas_;
    t.vBC = s.vBC;
    t.vICMS = s.vICMS;
    t.vProd = s.TotalProd;
    t.vFrete = s.vFrete;
    t.vSeg = s.vSeg;
    t.vDesc = s.vlDesc;
    t.vOutro = s.vOutro;
    t.vIPI = s.vIPI;
    t.vPIS = s.vPIS;
    t.vCOFINS = s.vCOFINS;
    t.vTotTrib = s.vImpostos;
    // Goods of 1000.00, discount 50.00, insurance 10.00, freight 30.00, other costs 5.00 and IPI
    // 45.00 give 1040.00. vTotTrib only informs and is not added.
    t.vNF = s.TotalProd - s.vlDesc + s.vSeg + s.vFrete + s.vOutro + s.vIPI;
    // From CRT 2 up, the ST enters both its own fields and the total: with vST 60.00 the 1040.00
    // becomes 1100.00. Below that it stays out of both, so the two must change together.
    if (empresa()[QStringLiteral("CRT")].asInteger() >= 2) {
        t.vBCST = s.vBCST;
        t.vST = s.vST;
        t.vNF += s.vST;
    }
    t.vFCPUFDest = t.vICMSUFDest = t.vICMSUFRemet = Currency();
}

void CriacaoNFe::transporte(TNFe& n, const ArgumentosNFe& a)
{
    const bool nfe = a.TPNF == QLatin1String("NE");
    TTransp& tr = n.Transp;
    // An NFC-e is marked as without freight and gets no carrier, whatever the order says.
    tr.modFrete = nfe ? Modalidade(a.FreteCta.trimmed()) : mfSemFrete;
    if (nfe && !a.Transportadora.trimmed().isEmpty()) {
        db::Query q(&dm_.connection());
        q.setSql(QStringLiteral("select * from transp where codigo=:c"));
        q.setParam(QStringLiteral("c"), a.Transportadora.trimmed());
        q.open();
        if (q.eof())
            throw std::runtime_error("transportadora não cadastrada");
        TTransporta& t = tr.Transporta;
        t.xNome = TextoDoCampo(q, "NOME").left(60);
        const QString cgc = SoDigitos(TextoDoCampo(q, "CGC"));
        if (!cgc.isEmpty())
            t.CNPJCPF = cgc;
        const QString endereco = QString(TextoDoCampo(q, "ENDERECO") + u' ' + TextoDoCampo(q, "BAIRRO")).trimmed();
        if (!endereco.isEmpty())
            t.xEnder = endereco;
        if (!TextoDoCampo(q, "CIDADE").trimmed().isEmpty())
            t.xMun = TextoDoCampo(q, "CIDADE").trimmed();
        if (!TextoDoCampo(q, "ESTADO").trimmed().isEmpty())
            t.UF = TextoDoCampo(q, "ESTADO").trimmed();
        const QString ie = SoDigitos(TextoDoCampo(q, "INSCR"));
        if (!ie.isEmpty())
            t.IE = ie;
    }
    if (!a.Especie.trimmed().isEmpty()) {
        TVolCollectionItem& v = tr.Vol.New();
        v.esp = a.Especie;
        v.qVol = a.QtCompl;
        // A weight that is not a number raises nothing here: the volume keeps the weight it was
        // created with.
        Peso(a.Peso, v.pesoB);
        Peso(a.PLiq, v.pesoL);
    }
}

void CriacaoNFe::informacoes(TNFe& n, const ArgumentosNFe& a)
{
    if (a.TPNF != QLatin1String("NE")) {
        n.InfAdic.infCpl = OBSNFCe(a.Vendedor, a.Nped);
        return;
    }
    // Notes for the tax authority replace the complementary text: when they are given, OBSNFe is
    // not called and ObsNF does not reach the document.
    if (!a.ObsFisco.isEmpty()) {
        n.InfAdic.infAdFisco = a.ObsFisco;
        n.InfAdic.infCpl.clear();
        return;
    }
    // Uses the tax sums of the items, so it has to run after ItensNFe::Gerar has filled somas_.
    n.InfAdic.infCpl = OBSNFe(a.ClienteFornecedor, a.Op, a.Vendedor, a.FPGRed, a.FPG, a.NPedCli, a.ObsNF,
                              a.Rastreamento, a.vEntrega, a.NSite, a.Nped, somas_.BaseICMSProprio,
                              somas_.ICMSProprio, somas_.STDevSimples, somas_.IPIDevSimples);
}

} // namespace nvx::invoicing
