/*
 * Joins the subsystems to one another at start-up: their tables go into one schema, and their
 * screens, commands and hooks into the tables of functions through which other subsystems call
 * them. Many of the hooks work through one shared object, invoicing::FrmNFE, which
 * CriaFormsServico creates after registraServicos has stored them. They therefore test the pointer
 * when they are called, not when they are registered. What a hook does while it is null varies: it
 * answers false or an error text, throws, or does nothing.
 */
#include "app/registro.h"
#include "boleto/legacy/banks/registrobancos.h"
#include "cash/cashschema.h"
#include "cash/comissoes/registrocomissoes.h"
#include "cash/registrocaixa.h"
#include "catalog/catalogschema.h"
#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmimpaut.h"
#include "consignment/consignmentschema.h"
#include "consignment/events/registroeventos.h"
#include "consignment/inventario/registroinventario.h"
#include "consignment/mapas/registromapas.h"
#include "consignment/registroauxer.h"
#include "consignment/registroexame.h"
#include "consignment/schools/tfrmlista.h"
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/comandoscadastros.h"
#include "core/principal/comandosfiscais.h"
#include "core/principal/comandosgerais.h"
#include "core/principal/comandostelas.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/servicos.h"
#include "core/relatorios/tfrmrorc.h"
#include "core/sistema/coreschema.h"
#include "exchange/exchangeschema.h"
#include "exchange/ftp/tfrmftp.h"
#include "exchange/tfrmsincapi.h"
#include "exchange/daily_files/registroarquivosdiarios.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/catalog_data/tfrmimpdd.h"
#include "exchange/suppliers/registrofornecedores.h"
#include "exchange/marketplace/marketplaceschema.h"
#include "exchange/marketplace/registromarketplace.h"
#include "exchange/webshop/registrowebshop.h"
#include "fiscal/nfe_services/tdfeopenssl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/printingschema.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "fiscal_export/alterdata/alterdata.h"
#include "fiscal_export/fiscalexportschema.h"
#include "fiscal_export/reports/registrorelatoriosfiscais.h"
#include "fiscal_export/screen/registroexportacao.h"
#include "fiscal_export/sintegra/registrosintegra.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "fiscal_export/supersoft/spedsupersoft.h"
#include "fiscal_export/sped_contribuicoes/spedcontribuicoes.h"
#include "invoicing/cancellation/registrocancelamento.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/consulta/registroconsulta.h"
#include "invoicing/consulta/tfrmstatusnfe.h"
#include "invoicing/export_invoices/registroinvoices.h"
#include "invoicing/recalculation/registrorecalculonf.h"
#include "invoicing/headers/registrocabecalhos.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/headers/registrosubstituicao.h"
#include "invoicing/invoicingschema.h"
#include "invoicing/xml_import/registroimportacaoxml.h"
#include "invoicing/posterior/registroposterior.h"
#include "invoicing/posterior/tfrmaltfpg2.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/not_authorised/registronaoautorizadas.h"
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "invoicing/tfrmnfe.h"
#include "mail/tfrmemail.h"
#include "sales/tfrmnfexp.h"
#include "mail/registromail.h"
#include "mail/tfrmperfil.h"
#include "orders/ordersschema.h"
#include "platform/ui/form.h"
#include "platform/ui/ui.h"
#include "orders/registroorders.h"
#include "orders/reservas/registroreservas.h"
#include "parties/partiesschema.h"
#include "parties/registropartes.h"
#include "platform/db/schema.h"
#include "receivables/receivablesschema.h"
#include "receivables/alteracaorecebimento.h"
#include "receivables/registroreceivables.h"
#include "receivables/retornos/aplicacaoretorno.h"
#include "sales/pedido/pagamentosite.h"
#include "sales/registrovendas.h"
#include "sales/salesschema.h"
#include "shipping/atendimento/registroatendimento.h"
#include "shipping/correios/registrocorreios.h"
#include "shipping/registrotelas.h"
#include "shipping/shippingschema.h"
#include "stock/ajustes/registroajustes.h"
#include "stock/localizacao/registrolocalizacao.h"
#include "stock/posicao/registroposicao.h"
#include "orders/devolucao/registrodevolucao.h"
#include "orders/assinaturas/tfrmpedassin.h"
#include "stock/balanco/registrobalanco.h"
#include "stock/inventario/registroinventario.h"
#include "stock/listas/registrolistas.h"
#include "stock/recalculo/registrorecalculo.h"
#include "stock/stockschema.h"
#include "stock/movimento/tela/registromovimento.h"
#include "stock/transferencias/registrotransferencias.h"

#include <QCoreApplication>
#include <stdexcept>


namespace nvx {

// Adds to whatever the schema already holds, so callers pass an empty one: Programa tests
// tables().empty() first and esquemaCompleto starts from a new Schema. A subsystem added to this
// list reaches both of them.
void registraEsquemas(db::Schema& schema)
{
    core::registerSchema(schema);
    catalog::registerSchema(schema);
    parties::registerSchema(schema);
    sales::registerSchema(schema);
    fiscal::registerPrintingSchema(schema);
    invoicing::registerSchema(schema);
    receivables::registerSchema(schema);
    orders::registerSchema(schema);
    stock::registerSchema(schema);
    consignment::registerSchema(schema);
    cash::registerSchema(schema);
    shipping::registerSchema(schema);
    exchange::registerSchema(schema);
    exchange::marketplace::registerSchema(schema);
    fiscal_export::registerSchema(schema);
}

// The static is filled on the first call, once even if several threads arrive together, and lives
// until the process ends. It is a separate object from core::principal().schema: a table declared
// later in one of them does not appear in the other.
const db::Schema& esquemaCompleto()
{
    static const db::Schema schema = [] {
        db::Schema s;
        registraEsquemas(s);
        return s;
    }();
    return schema;
}

namespace {

// The issuing service of the run; an operation asked before start-up created it ends
// with this message before anything is written.
invoicing::TFrmNFE& ServicoNFe()
{
    // Tested at each call, since the hooks are registered before the service exists. Past this
    // line the callers can use the reference without a test of their own.
    if (!invoicing::FrmNFE)
        throw std::runtime_error("Serviço de NF-e não iniciado.");
    return *invoicing::FrmNFE;
}

} // namespace

// Programa runs this before it builds the logo and the main window, and takes CriaFormsServico
// from the start-up table after FormCreate. The lambdas are stored here and their bodies run
// later, so they may name objects that do not exist yet.
void registraServicos()
{
    cobranca::RegistrarBancosRemessa();
    core::registraComandosTelas();
    core::registraComandosGerais();
    core::registraComandosOperacao();
    core::registraComandosCadastros();
    core::registraComandosFiscais();
    parties::registraTelas();
    fiscal_export::reports::registraTelas();
    shipping::registraTelas();
    // Serving waiting orders from stock and the receipts matched to them.
    shipping::atendimento::registraTelas();
    correios::registraTelas();
    consignment::registraTelas();
    consignment::registraAuxER();
    consignment::registraEventos();
    consignment::registraExame();
    consignment::registraInventarioCliente();
    consignment::registraMapas();
    stock::registraTransferencias();
    stock::registraMovimento();
    stock::registraListas();
    cash::registraTelas();
    cash::comissoes::registraTelas();
    catalog::registraTelas();
    sales::registraTelas();
    receivables::registraTelas();
    // Bank 341's return lines that match no title settle the web-shop orders they pay.
    receivables::ServicoPagamentoSite() = sales::ConfirmaPagamentoSite;
    // The payment-form change of a recorded operation ends in the invoicing dialog.
    receivables::DialogoAlteracaoPagamento() = [](const receivables::EntregaAltFpg& e) {
        // The handover from receivables is copied field by field into the dialog's own input type.
        // A field added to EntregaAltFpg reaches the dialog only when it is copied here as well.
        invoicing::EntradaAltFpg d;
        // The operation's orcamento() picks the table of the header: true gives CTRPED, false
        // gives CTR. The number in either case is e.vNped.
        d.cabecalho.tabela = e.operacao.orcamento() ? invoicing::SelecaoCabecalho::Tabela::CTRPED
                                                    : invoicing::SelecaoCabecalho::Tabela::CTR;
        d.cabecalho.numero = e.vNped;
        d.cabecalho.numeros = e.operacao.numeros;
        d.cabecalho.cliforn = e.operacao.cliforn;
        d.cabecalho.filial = e.operacao.filial;
        d.cabecalho.nf = e.operacao.nf;
        d.cabecalho.serie = e.operacao.serie;
        d.cabecalho.tpnf = e.operacao.tpnf;
        d.cabecalho.ndocto = e.operacao.ndoctoOrcamento;
        // Not taken from e: each dialog opened through this hook has it set.
        d.titulosComoLidos = true;
        d.vCtaRec = e.vCtaRec;
        d.pagar = e.EdtContaVisivel;
        d.vCF = e.vCF;
        d.nome = e.LblNome;
        d.rotuloValor = e.LblValor;
        d.Valor = e.Valor;
        d.DtPedido = e.DtPedido;
        d.FormaPgAnt = e.FormaPgAnt;
        d.vNF = e.vNF;
        d.vSerie = e.vSerie;
        d.vTpNF = e.vTpNF;
        d.vCaixa = e.vCaixa;
        d.vCGR = e.vCGR;
        d.vVendedor = e.vVendedor;
        d.vComissao = e.vComissao;
        d.vNFecha = e.vNFecha;
        d.vTipoCF = e.vTipoCF;
        d.vlfin = e.vlfin;
        // The dialog is built from d, and both stay alive until showModal returns. Its result is
        // not passed on, so the hook itself tells the caller nothing about how the dialog ended.
        invoicing::TFrmAltFpg2 f(d);
        f.showModal();
    };
    orders::registraTelas();
    invoicing::registraTelasCancelamento();
    invoicing::registraTelasPosterior();
    invoicing::registraTelasSubstituicao();
    orders::registraTelasReservas();
    stock::registraTelaRecalculo();
    invoicing::registraTelasNaoAutorizadas();
    invoicing::registraTelasCabecalhos();
    invoicing::registraTelasConsulta();
    invoicing::registraTelasInvoices();
    invoicing::registraTelasRecalculoNF();
    stock::registraTelasAjustes();
    stock::registraTelasBalanco();
    fiscal_export::registraTelas();
    mail::registraTelas();
    exchange::webshop::registraTelas();
    exchange::registraArquivosDiarios();
    exchange::marketplace::registraTelas();
    exchange::catalog_data::registraExportacaoCatalogo();
    exchange::catalog_data::registraTelas();
    stock::registraTelasInventario();
    stock::registraTelasLocalizacao();
    stock::registraTelasPosicao();
    orders::registraTelasDevolucao();
    // "&Assinatura": the subscription contract being prepared.
    orders::registraAssinaturas();
    fiscal_export::sintegra::registraEscritores();
    // The accountants' layouts of the export screen.
    fiscal_export::alterdata::registraEscritores();
    fiscal_export::supersoft::registraEscritores();
    // The three SPED Fiscal layouts, the Bloco K text file and SPED Contribuições.
    fiscal_export::sped::registraEscritores();
    fiscal_export::sped_contribuicoes::registraEscritores();
    // The preset is ignored, so the screen opens the same way whatever the caller passes, and a
    // new form is built for each opening.
    core::registraTela(QStringLiteral("TFrmPerfil"), [](const core::PresetTela&) {
        mail::TFrmPerfil f;
        f.showModal();
    });
    // The on-line suppliers' screen.
    exchange::registraTelasFornecedores();
    // The pointer is null until CriaFormsServico runs; the answer is then an empty string, so a
    // screen may ask without knowing whether the service exists.
    core::servicosTelas().MostrarEstFFExt = [](const QString& isbn) {
        return exchange::FrmSincAPI ? exchange::FrmSincAPI->MostrarEstFFExt(isbn) : QString();
    };
    // Reads the certificates with a component that lives for this call alone. A std::exception
    // from the reading gives false before the first push_back, so the caller's vector keeps what
    // it held; on success the certificates are appended to it, not put in place of its contents.
    core::servicosTelas().LeCertificadosPFX = [](const QByteArray& pfx, const QByteArray& senha, const QString& origem,
                                                 std::vector<core::CertificadoLido>& certificados) {
        nfe::TDFeOpenSSL ssl;
        try {
            ssl.LerCertificadosDeDadosPFX(pfx, senha, origem);
        } catch (const std::exception&) {
            return false;
        }
        // The values are matched to CertificadoLido by position, so a change in the order of its
        // fields has to be made here too. date() drops the time of day from the expiry: one at
        // 14:30 is passed on as the day alone.
        for (const nfe::TDadosCertificado& d : ssl.ListaCertificados())
            certificados.push_back({d.NumeroSerie, d.RazaoSocial(), d.CNPJ, d.DataVenc.date(), d.Certificadora()});
        return true;
    };
    posprinter::registraVisualizadorCupom();
    // The form is made for this one publication and destroyed when the call returns, so nothing
    // set in it carries over to the next file.
    core::servicosTelas().PublicaArquivo = [](const QString& perfil, const QString& local, const QString& remoto) {
        exchange::TFrmFtp ftp;
        return ftp.Publicar(perfil, local, remoto);
    };
    // Registered as a command under the name of the button's click, not as a screen, so it takes
    // no preset.
    core::registraComando(QStringLiteral("BtnCadLvClick"), [] {
        catalog::TFrmCadLv f;
        f.showModal();
    });
    // The mail form passed in is not used; the path is all that the quote report receives.
    mail::TFrmEmail::GeraPdfOrcamento = [](mail::TFrmEmail&, const QString& pdf) {
        return core::TFrmROrc::PdfDoOrcamento(pdf);
    };
    // A reference to the start-up table that Programa reads. With a copy, the hooks assigned to s
    // below would never reach it.
    core::ServicosInicio& s = core::servicosInicio();
    // Programa calls this after FormCreate succeeds and before the main window is shown. Later
    // calls in the same process reuse sincApi, which is a function static, and create the issuing
    // service only if its pointer is null.
    s.CriaFormsServico = [] {
        // The long-lived service forms: created once, living until the program ends.
        static exchange::TFrmSincAPI sincApi;
        exchange::FrmSincAPI = &sincApi;
        // The issuing service is a (hidden) window: it goes with the application,
        // before the connection its queries use is closed.
        if (!invoicing::FrmNFE) {
            invoicing::FrmNFE = new invoicing::TFrmNFE;
            // exec() emits aboutToQuit before it returns, and Programa calls desconecta() after
            // that, which is what puts this delete ahead of the disconnection.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete invoicing::FrmNFE; });
        }
    };
    // With no service the && stops at the null pointer. The caller cannot tell that false from one
    // answered by the service itself.
    s.EnviarNFCeOffLine = [] { return invoicing::FrmNFE && invoicing::FrmNFE->EnviarNFCeOffLine(); };
    // The consult screen prints and mails events through the issuing service.
    invoicing::ServicosNFeCancelamento& canc = invoicing::servicosNFeCancelamento();
    // The printing and mailing hooks answer false without the service, whereas those further down
    // that cancel, correct or void numbers go through ServicoNFe and throw.
    canc.ImprimeEvento = [](const QString& acao, const QString& tpEvento, const QString& xml, const QDate& dt) {
        return invoicing::FrmNFE && invoicing::FrmNFE->ImprimeEvento(acao, tpEvento, xml, dt);
    };
    canc.EmailCanc = [](const QString& xml, const QString& email, const QString& nf, const QString& serie,
                        const QString& nome, const QDate& dt) {
        return invoicing::FrmNFE && invoicing::FrmNFE->EmailCanc(xml, email, nf, serie, nome, dt);
    };
    canc.EmailCarta = [](const QString& xml, const QString& arq, const QString& email, const QString& nf,
                         const QString& serie, const QString& correcao, const QString& nome, const QDate& dt) {
        return invoicing::FrmNFE && invoicing::FrmNFE->EmailCarta(xml, arq, email, nf, serie, correcao, nome, dt);
    };
    // ...and changes issued documents through it.
    canc.ConsultarNFe = [](const QDate& dt, const QString& xml, const QString& rotina, const QString& tpnf) {
        // The failure comes back as a text in the place of the service's answer. Nothing is
        // thrown, so the caller has to look at the text to notice it.
        return invoicing::FrmNFE ? invoicing::FrmNFE->ConsultarNFe(dt, xml, rotina, tpnf)
                                 : QStringLiteral("Erro - Serviço indisponível");
    };
    canc.EvCancelaNFe = [](int nped, const QString& xml, const QString& nf, const QString& motivo) {
        return ServicoNFe().EvCancelaNFe(nped, xml, nf, motivo);
    };
    canc.EvCartaCorrecao = [](const QString& xml, const QString& nf, const QString& seq, const QString& correcao) {
        return ServicoNFe().EvCartaCorrecao(xml, nf, seq, correcao);
    };
    // ano, modelo, inicio and fim are four ints in a row: two of them exchanged would still
    // compile, so the order has to be kept by hand on both sides.
    canc.InutilizarNFe = [](const QString& emitente, const QString& motivo, const QString& serie, int ano, int modelo,
                            int inicio, int fim) {
        return ServicoNFe().InutilizarNFe(emitente, motivo, serie, ano, modelo, inicio, fim);
    };
    // The recovery of an authorisation reaches the component through the service.
    canc.CaminhoXML = [](const QString& tpnf, const QDate& dt) {
        // caminhoXML is a field of the shared service, so the service is configured for the kind
        // and date asked before the path is read. It stays configured that way after the call, for
        // whoever uses it next.
        if (!invoicing::FrmNFE)
            throw std::runtime_error("Serviço de NF-e não iniciado");
        invoicing::FrmNFE->ConfiguraNFe(tpnf, QStringLiteral("Nota"), dt);
        return invoicing::FrmNFE->caminhoXML;
    };
    // The first argument is unnamed and unused: the file alone says which note is recovered.
    canc.RecuperaNFe = [](const QString&, const QString& arquivo) {
        if (!invoicing::FrmNFE)
            return false;
        // The list belongs to the shared component and may still hold the document of an earlier
        // operation. Cleared first, it does not mix that document with the one loaded from arquivo
        // when RecuperaNFe runs.
        invoicing::FrmNFE->NvNFe->NotasFiscais().Clear();
        invoicing::FrmNFE->NvNFe->NotasFiscais().LoadFromFile(arquivo);
        return invoicing::FrmNFE->RecuperaNFe(arquivo);
    };
    canc.ImprimirNFe = [](const QString& tpnf, const QString& arquivo, bool cancelada) {
        return invoicing::FrmNFE && invoicing::FrmNFE->ImprimirNFe(tpnf, arquivo, cancelada);
    };
    canc.EnviarEmail = [](const QString& tpnf, const QString& arquivo, const QString& email, const QString& nf,
                          const QString& serie, const QString& emailTransp, const QString& nome, const QString& fj) {
        return invoicing::FrmNFE && invoicing::FrmNFE->EnviarEmail(tpnf, arquivo, email, nf, serie, emailTransp, nome, fj);
    };
    // The reversal NF-e of a note past its cancellation term is built and issued by it.
    canc.CriarXML = [](const invoicing::ArgumentosNFe& a) { return ServicoNFe().CriarXML(a); };
    canc.EmitirNFe = [](const QString& tpnf, const QString& arquivo, const QString& op, QString& retorno,
                        QString& motivo) {
        // Fetched before anything else, so a service not started throws while retorno and motivo
        // still have the caller's values. This s hides the start-up table of the same name outside
        // the lambda.
        invoicing::TFrmNFE& s = ServicoNFe();
        const bool autorizada = s.EmitirNFe(tpnf, arquivo, op);
        // Copied whether or not the note was authorised, and straight after the call: the messages
        // are fields of the shared service, and a later operation may replace them.
        retorno = s.MsgRetorno;
        motivo = s.MsgMotivo;
        return autorizada;
    };
    // The embarkation of an export asked where an invoice is issued again.
    core::registraEscolha(QStringLiteral("TFrmNFExp"), [](const core::PresetTela&, QWidget* parent) {
        sales::TFrmNFExp f(parent);
        // Leaving the dialog by anything but OK gives an empty map. An accepted dialog gives both
        // keys even when a field was left blank, so the presence of the keys, not their values,
        // tells the two apart.
        if (f.showModal() != ui::mrOk)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("UFEMBARQ"), f.UFEmb}, {QStringLiteral("LOCEMBARQ"), f.LocEmb}};
    });
    // The not-authorised notes are issued again through the issuing service.
    invoicing::ServicosNaoAutorizadas& naoAut = invoicing::servicosNaoAutorizadas();
    // Answers an error text without the service, while canc.CriarXML, which makes the same call,
    // throws. A caller of this hook has to check the text before taking it for the result.
    naoAut.CriarXML = [](const invoicing::ArgumentosNFe& a) {
        return invoicing::FrmNFE ? invoicing::FrmNFE->CriarXML(a) : QStringLiteral("Erro - Serviço de NF-e não iniciado");
    };
    // Here motivo comes before retorno, the reverse of canc.EmitirNFe. Both are QString
    // references, so an exchanged pair compiles and swaps the messages. Without the service
    // neither is written.
    naoAut.EmitirNFe = [](const QString& tpnf, const QString& xml, const QString& op, QString& motivo, QString& retorno) {
        if (!invoicing::FrmNFE)
            return false;
        const bool ok = invoicing::FrmNFE->EmitirNFe(tpnf, xml, op);
        motivo = invoicing::FrmNFE->MsgMotivo;
        retorno = invoicing::FrmNFE->MsgRetorno;
        return ok;
    };
    // A coupon handed to the coupon program again waits for it and prints its receipt.
    naoAut.EmitirSAT = [](int nped) { ServicoNFe().EmitirSAT(QString::number(nped)); };
    // A coupon file that cannot be read is a receipt not printed.
    canc.ImprimirSAT = [](const QString& xml, const QString& operacao, const QString& xmlCanc) {
        // A null service gives the same false as a file that cannot be read. An exception not
        // derived from std::exception still passes through to the caller.
        try {
            return invoicing::FrmNFE && invoicing::FrmNFE->ImprimirSAT(xml, operacao, xmlCanc);
        } catch (const std::exception&) {
            return false;
        }
    };
    // The incoming-note header's supplier file read item by item into the order's buffer.
    invoicing::servicosCabecalho().ImportarXML = [](const invoicing::LeituraItensXML& l, QString& obsxml) {
        // Taken before the file is looked at: a service not started ends in an exception, while a
        // bad file ends in a message and false.
        invoicing::TFrmNFE& nfe = ServicoNFe();
        nfe.NvNFe->NotasFiscais().Clear();
        // A file that loads but leaves no note in the list fails too, under the same message. The
        // list was cleared just above, so a count over zero cannot come from an earlier document.
        if (!nfe.NvNFe->NotasFiscais().LoadFromFile(l.arquivo) || nfe.NvNFe->NotasFiscais().Count() == 0) {
            ui::showMessage(QStringLiteral("Arquivo XML não encontrado: ") + l.arquivo);
            return false;
        }
        const bool ok = nfe.ImportarXML(l.vOP, l.cf, l.tipo, l.fj, l.uf, l.tipoUtilizacao, l.contribuinte);
        // Filled whether or not the import succeeded. The early return above leaves obsxml as the
        // caller passed it.
        obsxml = nfe.OBSXML;
        return ok;
    };
    // The items read are reviewed line by line over the document the service loaded.
    invoicing::registraTelasImportacaoXML([]() -> const nfe::TNFe* {
        // The pointer leads into the component's own list, and null means that no note is loaded.
        // Another import or a recovery clears that list, so the pointer has to be fetched again
        // each time and not kept.
        invoicing::TFrmNFE& nfe = ServicoNFe();
        return nfe.NvNFe->NotasFiscais().Count() > 0 ? &nfe.NvNFe->NotasFiscais().Items(0).NFe() : nullptr;
    });
    // Without the service the call ends quietly, and the hook returns nothing by which the caller
    // could tell.
    naoAut.UploadXMLNFe = [](const QString& xml) {
        if (invoicing::FrmNFE)
            invoicing::FrmNFE->UploadXMLNFe(xml);
    };
    // Each call makes a new form and hands its ownership to the caller through the unique_ptr,
    // unlike PublicaArquivo, whose form ends with the call.
    s.CriaFtp = [] { return std::unique_ptr<core::ConexaoFtp>(new exchange::TFrmFtp); };
    // Answers false without the service; the status dialog's hook of the same name, a few lines
    // down, throws instead.
    core::servicosTelas().StatusServicoNFe = [](const QString& tpnf) {
        return invoicing::FrmNFE && invoicing::FrmNFE->StatusServicoNFe(tpnf);
    };
    // The status dialog prepares the component for the kind asked and asks the service.
    invoicing::TFrmStatusNFe::servicos().ConfiguraNFe = [](const QString& tpnf, const QString& op, const QDate& dt) {
        ServicoNFe().ConfiguraNFe(tpnf, op, dt);
    };
    // Takes only the kind of note: the operation and the date reach the service through
    // ConfiguraNFe above, so the dialog has to make that call first.
    invoicing::TFrmStatusNFe::servicos().StatusServicoNFe = [](const QString& tpnf) {
        return ServicoNFe().StatusServicoNFe(tpnf);
    };
    // The value stays in the shared service until something sets another. One given before the
    // service exists is dropped, not kept for later.
    core::servicosTelas().DefineFormaEmissao = [](const QString& forma) {
        if (invoicing::FrmNFE)
            invoicing::FrmNFE->FormaEmissao = forma;
    };
    // Stored only; the catalogue update runs when the hook is called, not during registration.
    s.AtualizacaoCatalogo = [] { catalog::AtualizacaoCatalogoInicio(); };
}

} // namespace nvx
