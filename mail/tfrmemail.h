#pragma once
// The one place the program composes and sends an e-mail: the form, its letter bodies and attachments.
#include "core/forms/tfrmbase.h"
#include "platform/net/mensagemmime.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nvx::mail {

// Callers set the main window's Op, create the form, fill it, call one body or
// attachment operation, then show it or (with MostraMsg false) call EnviaEmail,
// and read Enviou. The account is the logged-in user's when the user's EMAIL is
// set, else the company's, never mixed.
class TFrmEmail : public core::TFrmBase {
public:
    explicit TFrmEmail(QWidget* parent = nullptr);
    ~TFrmEmail() override;

    QLabel* LblOp = nullptr;
    QLabel* LblDescricao = nullptr;
    QLineEdit* Emailto = nullptr;
    QLineEdit* CopiaTo = nullptr;
    QLineEdit* BccTo = nullptr;
    QLineEdit* EdAssunto = nullptr;
    QComboBox* cboPriority = nullptr;
    QCheckBox* chkReturnReciept = nullptr;
    QLabel* TitLayout = nullptr;
    QComboBox* Layout = nullptr;
    QComboBox* LayoutOrc = nullptr;
    QPlainTextEdit* MemoEmail = nullptr;
    QPushButton* BtnEmail = nullptr;
    QPushButton* BtnSair = nullptr;

    // The message being built: its body lines (joined with CR LF), whether they are
    // HTML, and the paths of the attachments, which stay for the life of the form
    // and are read when the message is sent.
    QStringList Body;
    bool BodyHtml = false;
    QStringList Anexos;

    bool Enviou = false;
    bool MostraMsg = true;
    QString Aluno;
    QString vNPed;

    void EnviaEmail();
    void Timbre();
    void Cabecalho();

    // Bodies and attachments.
    void Corpo_Pedido();
    void Corpo_AtPedido();
    void Corpo_LvExame();
    void PedFFHTML();
    // The supplier order in the layout chosen: the HTML body, or a file in one of
    // the layouts suppliers' systems read, written and attached. False when a
    // value does not fit its layout (after the message): nothing is to be sent.
    bool Corpo_FornFil();
    // The order file's folder (made when missing) and path; false after the
    // folder's message.
    bool AchaNomeArq();
    void PedFFNV();
    void PedFFTexto();
    void PedFFCSV();
    void PedFFLoyola();
    void PedFFPearson();
    void PedFFOxford();
    QString ArqPedFF; // the order file of the layout chosen, from AchaNomeArq
    bool Corpo_OrcExito();
    void Corpo_Boleto();
    void Corpo_BoletoKW();
    bool AnexoBoleto(const QString& ArqPDF);
    void AnexoNFE(const QString& DocFiscal, const QString& NF, const QString& SERIE, const QString& XML,
                  const QString& PDF, const QString& Acerto, const QString& FJ);
    void AnexoCarta(const QString& NF, const QString& Serie, const QString& Correcao, const QString& XML,
                    const QString& RET, const QString& PDF);
    void AnexoCanc(const QString& NF, const QString& Serie, const QString& XML, const QString& RET, const QString& PDF);

    // The quote report's PDF writer (given by the quote report when it is part of
    // the program); false when the PDF could not be written.
    static std::function<bool(TFrmEmail& form, const QString& pdf)> GeraPdfOrcamento;

    // One line of the MPSC quote file (265 characters).
    struct ItemMPSC {
        QString cnpj, subj1, binding, titulo, editora, autor, ano, isbn;
        int qtde = 0;
        double prunit = 0;
    };
    static QString LinhaMPSC(const ItemMPSC& item);

    // The account that sends: address, SMTP host, login, stored password, port, TLS.
    struct Conta {
        QString email, host, usuario, senha;
        int porta = 0;
        bool ssl = false;
    };
    static Conta ContaEnvio();

    // How a message sent through an account ended.
    enum class Envio {
        Enviado,
        SenhaIlegivel,  // the stored password cannot be opened here: nothing was sent
        Recusado,       // an address, the subject or an attachment refused before connecting
        FalhaConexao,   // connection, TLS or login failed
        FalhaEnvio,     // the server refused the message or the connection dropped
    };
    // Sends `m` from the account's address through its SMTP server (implicit TLS when
    // its flag is set, STARTTLS whenever offered otherwise). `motivo` gets the reason
    // of a refusal.
    static Envio EnviaPelaConta(const Conta& conta, net::MensagemMime& m, QString* motivo = nullptr,
                                const std::function<void(const QString&)>& rastreio = {});

    // The SMTP dialogue of the next sending, passwords masked (support diagnostics).
    void setRastreio(std::function<void(const QString&)> r) { rastreio_ = std::move(r); }

private:
    void FormCreate();
    void habilita(bool on);
    void cartaTexto();
    void gravaPedFF(const QString& leiaute, const QString& caminho);

    QString arqPearson_; // the day's Pearson file this form reserved

    std::function<void(const QString&)> rastreio_;
};

} // namespace nvx::mail
