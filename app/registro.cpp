#include "app/registro.h"
#include "boleto/legacy/banks/registrobancos.h"
#include "cash/cashschema.h"
#include "cash/registrocaixa.h"
#include "catalog/catalogschema.h"
#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmimpaut.h"
#include "consignment/consignmentschema.h"
#include "consignment/events/registroeventos.h"
#include "consignment/registroauxer.h"
#include "consignment/tfrmlista.h"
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
#include "exchange/tfrmesphera.h"
#include "exchange/tfrmsincapi.h"
#include "exchange/tfrmyandeh.h"
#include "fiscal/nfe_services/tdfeopenssl.h"
#include "fiscal/printing/printingschema.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "fiscal_export/fiscalexportschema.h"
#include "invoicing/cancellation/registrocancelamento.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/invoicingschema.h"
#include "invoicing/posterior/registroposterior.h"
#include "invoicing/tfrmnfe.h"
#include "mail/tfrmemail.h"
#include "mail/tfrmperfil.h"
#include "orders/ordersschema.h"
#include "orders/registroorders.h"
#include "orders/reservas/registroreservas.h"
#include "parties/partiesschema.h"
#include "parties/registropartes.h"
#include "platform/db/schema.h"
#include "receivables/receivablesschema.h"
#include "receivables/registroreceivables.h"
#include "receivables/retornos/aplicacaoretorno.h"
#include "sales/pedido/pagamentosite.h"
#include "sales/registrovendas.h"
#include "sales/salesschema.h"
#include "shipping/registrotelas.h"
#include "shipping/shippingschema.h"
#include "stock/ajustes/registroajustes.h"
#include "stock/balanco/registrobalanco.h"
#include "stock/recalculo/registrorecalculo.h"
#include "stock/stockschema.h"

#include <QCoreApplication>

namespace nvx {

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
    fiscal_export::registerSchema(schema);
}

const db::Schema& esquemaCompleto()
{
    static const db::Schema schema = [] {
        db::Schema s;
        registraEsquemas(s);
        return s;
    }();
    return schema;
}

void registraServicos()
{
    cobranca::RegistrarBancosRemessa();
    core::registraComandosTelas();
    core::registraComandosGerais();
    core::registraComandosOperacao();
    core::registraComandosCadastros();
    core::registraComandosFiscais();
    parties::registraTelas();
    shipping::registraTelas();
    consignment::registraTelas();
    consignment::registraAuxER();
    consignment::registraEventos();
    cash::registraTelas();
    catalog::registraTelas();
    sales::registraTelas();
    receivables::registraTelas();
    // Bank 341's return lines that match no title settle the web-shop orders they pay.
    receivables::ServicoPagamentoSite() = sales::ConfirmaPagamentoSite;
    orders::registraTelas();
    invoicing::registraTelasCancelamento();
    invoicing::registraTelasPosterior();
    orders::registraTelasReservas();
    stock::registraTelaRecalculo();
    stock::registraTelasAjustes();
    stock::registraTelasBalanco();
    core::registraTela(QStringLiteral("TFrmPerfil"), [](const core::PresetTela&) {
        mail::TFrmPerfil f;
        f.showModal();
    });
    core::servicosTelas().MostrarEstFFExt = [](const QString& isbn) {
        return exchange::FrmSincAPI ? exchange::FrmSincAPI->MostrarEstFFExt(isbn) : QString();
    };
    core::servicosTelas().LeCertificadosPFX = [](const QByteArray& pfx, const QByteArray& senha, const QString& origem,
                                                 std::vector<core::CertificadoLido>& certificados) {
        nfe::TDFeOpenSSL ssl;
        try {
            ssl.LerCertificadosDeDadosPFX(pfx, senha, origem);
        } catch (const std::exception&) {
            return false;
        }
        for (const nfe::TDadosCertificado& d : ssl.ListaCertificados())
            certificados.push_back({d.NumeroSerie, d.RazaoSocial(), d.CNPJ, d.DataVenc.date(), d.Certificadora()});
        return true;
    };
    posprinter::registraVisualizadorCupom();
    core::servicosTelas().PublicaArquivo = [](const QString& perfil, const QString& local, const QString& remoto) {
        exchange::TFrmFtp ftp;
        return ftp.Publicar(perfil, local, remoto);
    };
    core::registraComando(QStringLiteral("BtnCadLvClick"), [] {
        catalog::TFrmCadLv f;
        f.showModal();
    });
    mail::TFrmEmail::GeraPdfOrcamento = [](mail::TFrmEmail&, const QString& pdf) {
        return core::TFrmROrc::PdfDoOrcamento(pdf);
    };
    core::ServicosInicio& s = core::servicosInicio();
    s.CriaFormsServico = [] {
        // The long-lived service forms: created once, living until the program ends.
        static exchange::TFrmSincAPI sincApi;
        exchange::FrmSincAPI = &sincApi;
        // The issuing service is a (hidden) window: it goes with the application,
        // before the connection its queries use is closed.
        if (!invoicing::FrmNFE) {
            invoicing::FrmNFE = new invoicing::TFrmNFE;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete invoicing::FrmNFE; });
        }
    };
    s.EnviarNFCeOffLine = [] { return invoicing::FrmNFE && invoicing::FrmNFE->EnviarNFCeOffLine(); };
    // The consult screen prints and mails events through the issuing service.
    invoicing::ServicosNFeCancelamento& canc = invoicing::servicosNFeCancelamento();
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
    s.CriaFtp = [] { return std::unique_ptr<core::ConexaoFtp>(new exchange::TFrmFtp); };
    core::servicosTelas().StatusServicoNFe = [](const QString& tpnf) {
        return invoicing::FrmNFE && invoicing::FrmNFE->StatusServicoNFe(tpnf);
    };
    core::servicosTelas().DefineFormaEmissao = [](const QString& forma) {
        if (invoicing::FrmNFE)
            invoicing::FrmNFE->FormaEmissao = forma;
    };
    s.AtualizacaoCatalogo = [] { catalog::AtualizacaoCatalogoInicio(); };
    s.CriaYandeh = [] { return std::unique_ptr<core::ExportacaoDiaria>(new exchange::TFrmYandeh); };
    s.CriaEsphera = [] { return std::unique_ptr<core::ExportacaoDiaria>(new exchange::TFrmEsphera); };
}

} // namespace nvx
