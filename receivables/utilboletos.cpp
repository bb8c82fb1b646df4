/*
 * Issues bank payment slips for receivables and writes the remittance files that register them
 * with the bank. A run starts with CriaBoletos, which loads one bank configuration into SetBol,
 * vCodBol and vCodBanco and sets the issuer; the numbering, printing and remittance steps read
 * that state. EmiteTitulos then numbers and stores the titles in one transaction while
 * IncluiTitulo fills the print list, which FinalizaBoletos turns into a PDF, a preview or paper.
 * The same form is also the remittance dialog: PreencheTela sets it up and BtnOKClick writes the
 * file, through the bank's own writer or through RemessaGB. Both remittance routes walk the shared
 * datasets AxBol (one row per slip) and Bol (the rows behind it), so cursor positions matter.
 */
#include "receivables/utilboletos.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvtitulo.h"
#include "boleto/component/tnvvalidador.h"
#include "boleto/print/tnvboletofcfortes.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "mail/tfrmemail.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/tcbcobranca.h"
#include "boleto/legacy/tcbtitulo.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/memdataset.h"
#include "receivables/arquivoremessa.h"
#include "receivables/gravaremessa.h"
#include "receivables/listaboletos.h"
#include "receivables/numerobanco.h"
#include "receivables/remessas/remessa001.h"
#include "receivables/remessas/remessa104.h"
#include "receivables/remessas/remessas400.h"
#include "receivables/tfrmrembb.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>

#include <map>
#include <stdexcept>

namespace nvx::receivables {

using boleto::ENvBoletoException;

namespace {

// Shared by the exceptions of sequencia and ReservaNumeros and by the message of CriaNossoNumero,
// so a failed draw reads the same wherever it is noticed.
const QString kFalhaNumero = QStringLiteral("Ocorreu um problema ao gerar o número do boleto. Verifique");

// A number column read as text: empty for null and for 0 (no invoice, no order).
QString preenchido(const QString& texto)
{
    const QString t = texto.trimmed();
    return t == QLatin1String("0") ? QString() : t;
}

// A null and a blank-padded column both come back as an empty string, so callers can test a column
// with isEmpty() alone.
QString texto(const db::DataSet& ds, const char* campo)
{
    const db::Field& f = ds[QLatin1String(campo)];
    return f.isNull() ? QString() : f.asString().trimmed();
}

QString dinheiro(Currency valor)
{
    return QStringLiteral("R$") + Bib::FormataNumero("###,##0.00", valor.toDouble());
}

// Gives an installment its two-digit form, "3" becoming "03". Document numbers end in these two
// digits, and CriaNossoNrKW's result is cut on that assumption.
QString pad2(const QString& t)
{
    return Bib::AlinhaDireita(t.trimmed(), 2, QLatin1Char('0'));
}

// The error of a numbering step, raised to leave the run's transaction.
struct FalhaEmissao : std::runtime_error {
    // The text is stored as UTF-8 and mensagem() reads it back as UTF-8, so accented messages
    // survive the trip through std::runtime_error.
    explicit FalhaEmissao(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The formatted CPF or CNPJ of a payer, or the component's refusal.
QString cnpjCpfValido(const QString& cgc)
{
    // Punctuation is dropped before the length is judged. A payer without digits yields an empty
    // string and never reaches the validator.
    const QString digitos = Bib::SoNumeros(cgc);
    if (digitos.isEmpty())
        return QString();
    // The length picks the format: up to 11 digits is taken as a CPF, 12 or more as a CNPJ. A CPF
    // that lost its leading zeros, say 9 digits, still goes to the CPF side.
    return digitos.size() <= 11 ? boleto::TNvValidador::FormatarCPF(digitos)
                                : boleto::TNvValidador::FormatarCNPJ(digitos);
}

// The lines of a single-payment boleto, with the discount already given.
QStringList linhasParcelaUnica(const QString& desconto, const QString& NF, const QString& NPed)
{
    QStringList l;
    l << u8("Sr(a) Caixa: Não receber após o vencimento. Não receber valor inferior ao do documento.")
      << u8("Parcela única já calculada com  ") + desconto + QStringLiteral(" de desconto") << QString();
    // The invoice wins over the order. With NF "0" and NPed "512", preenchido empties the NF and
    // the line reads "PED: 512 - PARCELA ÚNICA".
    if (!preenchido(NF).isEmpty())
        l << QStringLiteral("NF: ") + preenchido(NF) + u8(" - PARCELA ÚNICA");
    else if (!preenchido(NPed).isEmpty())
        l << QStringLiteral("PED: ") + preenchido(NPed) + u8(" - PARCELA ÚNICA");
    else
        l << u8("PARCELA ÚNICA");
    return l;
}

// A failure of the remittance step, raised to leave its transaction.
[[noreturn]] void recusaRemessa(const QString& mensagem)
{
    throw std::runtime_error(mensagem.toStdString());
}

// Falls back to the workstation's clock when the server clock object has not been created.
// agoraServidor does the same for date and time together.
QDate hojeServidor()
{
    return core::principal().fDataHoraServidor ? core::principal().fDataHoraServidor->pegaData() : QDate::currentDate();
}

QDateTime agoraServidor()
{
    return core::principal().fDataHoraServidor ? core::principal().fDataHoraServidor->pegaDataHora()
                                               : QDateTime::currentDateTime();
}

// How a work-list entry is named in a refusal: its document number, else its row.
QString tituloDaEntrada(const db::DataSet& AxBol)
{
    // The result goes into refusal texts only, so the row number in NREGEXT is good enough when
    // the entry has no document number yet.
    const QString ndocto = texto(AxBol, "NDOCTO");
    return ndocto.isEmpty() ? texto(AxBol, "NREGEXT") : ndocto;
}

} // namespace

TFrmUtilBoletos::TFrmUtilBoletos(QWidget* parent)
    : core::TFrmBase(parent),
      NvBoleto1(std::make_unique<boleto::TNvBoleto>()),
      BoletoFortes(std::make_unique<boleto::TNvBoletoFCFortes>())
{
    setObjectName(QStringLiteral("FrmUtilBoletos"));
    setWindowTitle(QStringLiteral("Boletos"));
    // A starting value; CriaBoletos replaces it with the type that belongs to the configuration's
    // bank.
    NvBoleto1->Banco().setTipoCobranca(boleto::TNvTipoCobranca::cobBancoob);
    BoletoFortes->MostrarPreview = false;
    BoletoFortes->MostrarSetup = false;
    BoletoFortes->setNomeArquivo(QStringLiteral("boleto.pdf"));
    // The component is handed a plain pointer while the form keeps ownership of BoletoFortes, so
    // the two must be replaced together if either is ever rebuilt.
    NvBoleto1->setNvBoletoFC(BoletoFortes.get());
    criaDialogoRemessa();
}

// Builds the remittance components and the widgets of the dialog. It runs from the constructor, so
// PreencheTela can write to the labels before the form is shown. The cbCobranca1 and cbTitulo1
// objects live as long as the form and are reused by each RemessaGB run.
void TFrmUtilBoletos::criaDialogoRemessa()
{
    cbCobranca1 = std::make_unique<cobranca::TcbCobranca>();
    cbCobranca1->LayoutArquivo = cobranca::laCNAB400;
    cbCobranca1->TipoMovimento = cobranca::tmRemessa;
    cbTitulo1 = std::make_unique<cobranca::TcbTitulo>();

    setFixedSize(420, 190);
    LblBanco = core::CriaRotulo(this, "LblBanco", "Banco:", QRect(16, 12, 388, 16));
    LblValor = core::CriaRotulo(this, "LblValor", "Boletos:", QRect(16, 34, 388, 16));
    core::CriaRotulo(this, "Label1", "Arquivo:", QRect(16, 62, 80, 16));
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setGeometry(16, 80, 350, 22);
    BtnPasta = core::CriaBotao(this, "BtnPasta", "...", 0, "Escolher o arquivo");
    BtnPasta->setGeometry(372, 79, 32, 24);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setGeometry(16, 112, 388, 18);
    Barra1->setValue(0);
    BtnOK = core::CriaBotao(this, "BtnOK", "&Gravar");
    BtnOK->setGeometry(120, 146, 82, 25);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair");
    BtnSair->setGeometry(218, 146, 82, 25);
    Liga(BtnPasta, [this] { BtnPastaClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    // Leaves with mrCancel; mrOk is set at the end of BtnOKClick, so a caller can tell from the
    // modal result whether a file was written.
    Liga(BtnSair, [this] { setModalResult(ui::mrCancel); });
}

TFrmUtilBoletos::~TFrmUtilBoletos() = default;

// The one connection that the statements here run on. Because it is shared, a transaction opened
// by EmiteTitulos or BtnOKClick also covers the updates made by the methods they call.
db::Connection& TFrmUtilBoletos::conexao() const
{
    return core::DM->connection();
}

// Tells the user why a bank is refused, so callers need no message of their own. This list is
// wider than that of TemRegrasImpressao: bank 399 passes here, yet CriaBoletos refuses to print
// for it.
bool TFrmUtilBoletos::TemDriverBoleto(const QString& Bco)
{
    static const QStringList bancos{QStringLiteral("237"), QStringLiteral("341"), QStringLiteral("001"),
                                    QStringLiteral("104"), QStringLiteral("033"), QStringLiteral("399"),
                                    QStringLiteral("353"), QStringLiteral("356"), QStringLiteral("409"),
                                    QStringLiteral("479"), QStringLiteral("422"), QStringLiteral("756")};
    if (Bco.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o Banco antes de continuar"));
        return false;
    }
    if (bancos.contains(Bco.trimmed()))
        return true;
    ui::showMessage(u8("Este sistema não possui driver para o banco selecionado\rContate o suporte técnico."));
    return false;
}

// Must stay in step with the regras table in CriaBoletos. A bank added here but not there would be
// printed with whatever collection type the component had before.
bool TFrmUtilBoletos::TemRegrasImpressao(const QString& Bco)
{
    static const QStringList bancos{QStringLiteral("001"), QStringLiteral("033"), QStringLiteral("104"),
                                    QStringLiteral("237"), QStringLiteral("341"), QStringLiteral("756")};
    return bancos.contains(Bco.trimmed());
}

// Prepares a run and must succeed before titles are numbered or included. The configuration, the
// bank and the beneficiary are checked first, and the form's state changes once they have passed.
// Each false return has already shown its message. A refusal by the component comes later, when
// SetBol has already been replaced, so the caller must stop the run on false.
bool TFrmUtilBoletos::CriaBoletos(const QString& Layout, const ConfigBoleto& config)
{
    core::Ampulheta ampulheta;
    // Zero means "not looked up yet": the first IncluiTitulo after this asks MaiorParcela for the
    // count.
    TParcelas = 0;
    const QString invalida = ConfigBoletoInvalida(config.CODIGO, config.AGENCIA, config.CONTA);
    if (!invalida.isEmpty()) {
        // Switched off before the message box opens, here and before the other dialogs, so that it
        // is not active while the user is answering.
        ampulheta.desliga();
        ui::showMessage(invalida);
        return false;
    }
    const QString banco = config.banco();
    if (!TemRegrasImpressao(banco)) {
        ampulheta.desliga();
        ui::showMessage(u8("Não há regras de impressão de boleto para o banco ") + banco + QLatin1Char('.'));
        return false;
    }
    // Filled when the configuration names a beneficiary, looked up under kind "F"; payers are read
    // under kind "C". An empty BENEF means the company in DM->Empr issues the slips itself.
    PagadorBoleto benef;
    if (!config.BENEF.isEmpty() && !PagadorBoleto::le(conexao(), QStringLiteral("F"), config.BENEF, &benef)) {
        ampulheta.desliga();
        ui::showMessage(u8("O beneficiário %1 da configuração %2 não foi encontrado no cadastro de fornecedores.")
                            .arg(config.BENEF, config.CODIGO));
        return false;
    }
    // From here on the form belongs to this configuration. NumeroBanco, AchaNossoNumero and the
    // sequence draws depend on these three fields, so they must change together.
    SetBol = config;
    vCodBol = config.CODIGO;
    vCodBanco = banco;

    // Any layout name other than exactly "Padrão" selects the booklet layout.
    BoletoFortes->LayOut = Layout == QStringLiteral("Padrão") ? boleto::TNvBolLayOut::lPadrao
                                                              : boleto::TNvBolLayOut::lCarne;
    BoletoFortes->setDirLogo(core::principal().Dirdados + QStringLiteral("boletos/logos"));
    // The list outlives a run, so titles left from an earlier one would otherwise be printed again
    // with this one.
    NvBoleto1->ListadeBoletos().Clear();
    BoletoFortes->PrinterName = config.IMPBOL.trimmed();

    using boleto::TNvTipoCobranca;
    static const std::pair<const char*, TNvTipoCobranca> regras[] = {
        {"104", TNvTipoCobranca::cobCaixaEconomica}, {"001", TNvTipoCobranca::cobBancoDoBrasil},
        {"237", TNvTipoCobranca::cobBradesco},       {"341", TNvTipoCobranca::cobItau},
        {"033", TNvTipoCobranca::cobSantander},      {"756", TNvTipoCobranca::cobBancoob}};
    for (const auto& [codigo, tipo] : regras)
        if (banco == QLatin1String(codigo))
            NvBoleto1->Banco().setTipoCobranca(tipo);

    try {
        boleto::TNvCedente& c = NvBoleto1->Cedente();
        QString razao, cgc, endereco, num, bairro, cep, cidade, uf;
        if (!config.BENEF.isEmpty()) {
            razao = benef.RAZSOCIAL, cgc = benef.CGC, endereco = benef.ENDERECO, num = benef.NUM;
            bairro = benef.BAIRRO, cep = benef.CEP, cidade = benef.CIDADE, uf = benef.ESTADO;
        } else {
            const db::DataSet& e = core::DM->Empr;
            razao = texto(e, "RAZSOCIAL"), cgc = texto(e, "CGC"), endereco = texto(e, "ENDERECO");
            num = texto(e, "NUM"), bairro = texto(e, "BAIRRO"), cep = texto(e, "CEP");
            cidade = texto(e, "CIDADE"), uf = texto(e, "ESTADO");
        }
        c.Nome = razao;
        // Exactly 11 digits make the issuer a natural person; any other length, an empty number
        // included, makes it a legal entity.
        c.TipoInscricao = Bib::SoNumeros(cgc).size() == 11 ? boleto::TNvPessoaCedente::pFisica
                                                            : boleto::TNvPessoaCedente::pJuridica;
        c.setCNPJCPF(Bib::MascaraCNPJCPF(cgc));
        c.Logradouro = endereco + QLatin1Char(',') + num;
        c.Bairro = bairro;
        c.CEP = cep;
        c.Cidade = cidade;
        c.UF = uf;
        // The branch is stored with its check digit as fifth character: "12345" gives branch 1234
        // and digit 5. A four-character branch leaves the digit empty.
        c.setAgencia(config.AGENCIA.left(4));
        c.AgenciaDigito = config.AGENCIA.mid(4, 1);
        // The last character of the account is its check digit: "567890" gives account 56789 and
        // digit 0.
        c.setConta(config.CONTA.chopped(1));
        c.ContaDigito = config.CONTA.right(1);
        c.Modalidade = (banco == QLatin1String("756") || banco == QLatin1String("033")) ? config.CARTEIRA : QString();
        static const QStringList comConvenio{QStringLiteral("104"), QStringLiteral("237"), QStringLiteral("756"),
                                             QStringLiteral("033"), QStringLiteral("001")};
        // Of the banks that pass TemRegrasImpressao, only 341 falls to the else branch. There the
        // whole account, check digit included, stands in for the agreement code, and Convenio is
        // cleared so that no value from an earlier run remains.
        if (comConvenio.contains(banco)) {
            c.CodigoCedente = config.CONVENIO;
            c.Convenio = config.CONVENIO;
        } else {
            c.CodigoCedente = config.CONTA;
            c.Convenio.clear();
        }
    } catch (const ENvBoletoException& e) {
        ampulheta.desliga();
        ui::showMessage(e.mensagem());
        return false;
    }
    return true;
}

// Finds the highest installment number of a customer's order, used as the total in "Parcela
// 02/05". Rows with baixa 'E' are left out, an order with no number gives 0, and a COMPL that is
// not a number counts as 0.
int TFrmUtilBoletos::MaiorParcela(const QString& NPed, const QString& vCF)
{
    if (NPed.trimmed().isEmpty())
        return 0;
    // Compared as numbers in the program, so that "10" ranks above "9" on every engine.
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select compl from movfin where nped=:p and cliforn=:cf and baixa<>'E'"));
    q.setParam(QStringLiteral("p"), NPed.trimmed().toLongLong());
    q.setParam(QStringLiteral("cf"), vCF);
    q.open();
    int maior = 0;
    for (; !q.eof(); q.next())
        maior = std::max(maior, q[QStringLiteral("COMPL")].asString().trimmed().toInt());
    return maior;
}

// Answers whether the row is a single payment and, as a side effect, leaves its discount
// percentage in descontoUnica_ for linhasParcelaUnica. The text must be used before the next call,
// which clears it. A missing row gives false and an empty text.
bool TFrmUtilBoletos::ParcelaUnica(int NReg)
{
    descontoUnica_.clear();
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select nominal, vldesc, vlvencto from movfin where nreg=:n"));
    q.setParam(QStringLiteral("n"), NReg);
    q.open();
    if (q.eof())
        return false;
    const double vencto = q[QStringLiteral("VLVENCTO")].asFloat();
    const double desconto = q[QStringLiteral("VLDESC")].asFloat();
    // Guards the division when the face value is 0. With VLDESC 10 and VLVENCTO 200 the figure
    // formatted is 10 / 200 * 100 = 5.
    descontoUnica_ = Bib::FormataNumero("##0%", vencto != 0 ? desconto / vencto * 100 : 0);
    return texto(q, "NOMINAL") == QLatin1String("UNICA");
}

// Adds to Memo1 what the slip pays for, working from the arguments and, for a group, from the
// stored agrfin rows. It does not touch the Bol and AxBol cursors, which is its difference from
// ObsGeral.
void TFrmUtilBoletos::ObsAvulso(const PagadorBoleto& Clientes, const QString& NF, const QString& NPed,
                                const QString& Compl, int Grupo, Currency)
{
    QString linha = QStringLiteral("Cliente: ") + Clientes.CODIGO;
    if (Grupo <= 0) {
        if (!preenchido(NF).isEmpty())
            linha += QStringLiteral(" - NF: ") + preenchido(NF);
        else if (!preenchido(NPed).isEmpty())
            linha += QStringLiteral(" - PED: ") + preenchido(NPed);
        // A COMPL that is empty, zero or not a number prints no installment. COMPL "2" with
        // TParcelas 5 prints "Parcela 02/05".
        if (!Compl.trimmed().isEmpty() && Compl.trimmed().toInt() > 0)
            linha += QStringLiteral(" - Parcela ") + pad2(Compl) + QLatin1Char('/') + pad2(QString::number(TParcelas));
    } else {
        db::Query q(&conexao());
        q.setSql(QStringLiteral("select nf, nped, compl, vlpgto from agrfin where grupo=:g order by nreg"));
        q.setParam(QStringLiteral("g"), Grupo);
        q.open();
        int n = 0;
        for (; !q.eof(); q.next()) {
            const QString nf = preenchido(texto(q, "NF"));
            const QString ped = preenchido(texto(q, "NPED"));
            if (nf.isEmpty() && ped.isEmpty())
                continue;
            // The line is empty here only after it was flushed below, so the separator is skipped
            // at the start of a continuation line.
            if (!linha.isEmpty())
                linha += QStringLiteral(" - ");
            const QString parc = texto(q, "COMPL").isEmpty() ? QStringLiteral("0") : texto(q, "COMPL");
            linha += (nf.isEmpty() ? QStringLiteral("Ped ") + ped : QStringLiteral("NF ") + nf) + QLatin1Char('/')
                + parc + QLatin1Char(' ') + dinheiro(q[QStringLiteral("VLPGTO")].asCurrency());
            // Only rows that printed something are counted. Six documents give one line with the
            // customer and four documents, then a second line with two; the remainder is added
            // after the loop.
            if (++n % 4 == 0) {
                Memo1 << linha;
                linha.clear();
            }
        }
    }
    if (!linha.isEmpty())
        Memo1 << linha;
}

// Does the work of ObsAvulso from the open lists. Bol must stand on the first row of the entry and
// the rows of a group must lie together, because the walk stops at the first row with another
// GRUPO. For a group it leaves Bol just past the last row, so callers must have taken what they
// need from Bol beforehand.
void TFrmUtilBoletos::ObsGeral(const PagadorBoleto& Clientes, db::DataSet& AxBol, db::DataSet& Bol)
{
    QString linha = QStringLiteral("Cliente: ") + Clientes.CODIGO;
    // Appends the current Bol row to the line. It returns false and leaves the line alone when the
    // row has neither invoice nor order, so the caller does not count it.
    const auto item = [&](const QString& separador) {
        const QString nf = preenchido(texto(Bol, "NF"));
        const QString ped = preenchido(texto(Bol, "NPED"));
        if (nf.isEmpty() && ped.isEmpty())
            return false;
        const QString parc = texto(Bol, "COMPL").isEmpty() ? QStringLiteral("0") : texto(Bol, "COMPL");
        linha += separador + (nf.isEmpty() ? QStringLiteral("Ped ") + ped : QStringLiteral("NF ") + nf)
            + QLatin1Char('/') + parc + QLatin1Char(' ') + dinheiro(Bol[QStringLiteral("VLPGTO")].asCurrency());
        return true;
    };
    if (AxBol[QStringLiteral("GRUPO")].isNull()) {
        item(QStringLiteral(" - "));
    } else {
        const int grupo = AxBol[QStringLiteral("GRUPO")].asInteger();
        int n = 0;
        for (; !Bol.eof() && Bol[QStringLiteral("GRUPO")].asInteger() == grupo; Bol.next()) {
            // The short circuit matters: n grows only when item wrote something, which keeps four
            // documents to a line.
            if (item(linha.isEmpty() ? QString() : QStringLiteral(" - ")) && ++n % 4 == 0) {
                Memo1 << linha;
                linha.clear();
            }
        }
    }
    if (!linha.isEmpty())
        Memo1 << linha;
}

// Adds one title to the print list, with payer, values and messages taken from its arguments and
// SetBol. CriaBoletos must have run before. The component may refuse a value by throwing after the
// title has joined the list, which is why EmiteTitulos clears the list on failure.
void TFrmUtilBoletos::IncluiTitulo(const PagadorBoleto& Clientes, const QString& Rotina, const QString&,
                                   const QString& NF, const QString& NPed, const QString& Compl,
                                   const QString& NDocto, const QString& vNossoNumero, const QDate& DtLcto,
                                   const QDate& DtVencto, const QDate& DtPgto, Currency VlPgto, int Grupo, int NReg,
                                   const QStringList& Memo)
{
    if (TParcelas == 0)
        TParcelas = MaiorParcela(NPed, Clientes.CODIGO);
    // The payer's tax number is checked before the title joins the list.
    const QString cnpjCpf = cnpjCpfValido(Clientes.CGC);

    boleto::TNvTitulo& t = NvBoleto1->CriarTituloNaLista();
    t.Sacado.NomeSacado = Clientes.RAZSOCIAL.trimmed().isEmpty() ? Clientes.NOME : Clientes.RAZSOCIAL;
    t.Sacado.Logradouro = Clientes.ENDERECO;
    t.Sacado.Numero = Clientes.NUM;
    t.Sacado.Complemento = Clientes.COMPLEMENTO;
    t.Sacado.Bairro = Clientes.BAIRRO;
    t.Sacado.Cidade = Clientes.CIDADE;
    t.Sacado.UF = Clientes.ESTADO;
    t.Sacado.CEP = Bib::SoNumeros(Clientes.CEP);
    t.Sacado.CNPJCPF = cnpjCpf;

    // When a beneficiary issues the slip in place of the company, the company itself is named as
    // guarantor, so both appear on the paper.
    if (!SetBol.BENEF.isEmpty()) {
        const db::DataSet& e = core::DM->Empr;
        boleto::TNvSacadoAvalista& a = t.Sacado.SacadoAvalista;
        a.Pessoa = boleto::TNvPessoa::pJuridica;
        a.NomeAvalista = texto(e, "RAZSOCIAL");
        a.CNPJCPF = texto(e, "CGC");
        a.Logradouro = texto(e, "ENDERECO");
        a.Numero = texto(e, "NUM");
        a.Complemento = texto(e, "COMPLEMENTO");
        a.Cidade = texto(e, "CIDADE");
        a.UF = texto(e, "ESTADO");
        a.CEP = texto(e, "CEP");
    }

    // Bank 104 is given RG or SR according to COB_REG, and the configuration's CARTEIRA is ignored
    // for it; the other banks print CARTEIRA as it is.
    if (vCodBanco == QLatin1String("104"))
        t.setCarteira(SetBol.COB_REG ? QStringLiteral("RG") : QStringLiteral("SR"));
    else
        t.setCarteira(SetBol.CARTEIRA);
    t.NumeroDocumento = NDocto;
    t.setNossoNumero(vNossoNumero);
    t.setValorDocumento(VlPgto);
    t.DataDocumento = DtLcto;
    // The slip falls due on DtPgto, the agreed payment date. DtVencto serves only for the
    // "Vencimento original" line added further down when the two differ.
    t.setVencimento(DtPgto);
    t.LocalPagamento = SetBol.LOCALPG;
    t.EspecieDoc = QStringLiteral("DM");
    t.Aceite = boleto::TNvAceiteTitulo::atNao;
    t.DataProcessamento = QDateTime::currentDateTime();
    // Both the flag and a positive number of days are needed. With DtPgto on 10 March and DIASPROT
    // 5, the protest date is 15 March.
    if (SetBol.PROTESTAR && SetBol.DIASPROT > 0) {
        t.setDataProtesto(DtPgto.addDays(SetBol.DIASPROT));
        t.setTipoDiasProtesto(SetBol.TDIAS == QLatin1String("C") ? boleto::TNvTipoDiasIntrucao::diCorridos
                                                                 : boleto::TNvTipoDiasIntrucao::diUteis);
    }
    t.setTotalParcelas(TParcelas);
    if (!Compl.trimmed().isEmpty())
        t.setParcela(Compl.trimmed().toInt());
    t.Mensagem.clear();

    // The installment must be a written zero such as "0" or "00"; an empty COMPL does not qualify.
    // ParcelaUnica stands last so that its query runs only when the other conditions hold, and it
    // also fills descontoUnica_ for the lines below.
    const bool unica = !Compl.trimmed().isEmpty() && Compl.trimmed().toInt() == 0
        && core::DM->Base[QStringLiteral("PARC_UNICA")].asBoolean() && ParcelaUnica(NReg);
    if (unica) {
        t.Mensagem << linhasParcelaUnica(descontoUnica_, NF, NPed);
        // A single payment carries its own instructions, so the interest, penalty and document
        // lines below are skipped.
        return;
    }

    // Starts again from the caller's text, so that nothing of the previous title's lines is
    // carried into this one.
    Memo1 = Memo;
    // JUROS is a percentage per day of delay: 200.00 at 0.1 gives 200 * 0.1 / 100 = 0.20 a day.
    const QString juros = QStringLiteral("R$ ") + Bib::FormataNumero("##,##0.00", VlPgto.toDouble() * SetBol.JUROS / 100);
    if (SetBol.MULTA <= 0)
        Memo1 << QStringLiteral("Cobrar por dia de atraso: ") + juros;
    else
        Memo1 << QStringLiteral("Cobrar multa de ") + Bib::FormataNumero("0.00%", SetBol.MULTA)
                + u8(" após vencimento ") + QStringLiteral("e juros de ") + juros + QStringLiteral(" por dia de atraso.");
    // The "Geral" routine describes the title from the current rows of the shared lists; any other
    // routine uses the arguments.
    if (Rotina == QLatin1String("Geral"))
        ObsGeral(Clientes, core::DM->AxBol, core::DM->Bol);
    else
        ObsAvulso(Clientes, NF, NPed, Compl, Grupo, VlPgto);
    if (DtPgto != DtVencto)
        Memo1 << QStringLiteral("Vencimento original: ") + DtVencto.toString(QStringLiteral("dd/MM/yy"));
    // The lines go in as one entry with line breaks inside, not as one entry per line.
    t.Mensagem << Memo1.join(QLatin1Char('\n'));
}

// Outputs the titles gathered by IncluiTitulo. "PDF" writes to NomeArq and prints nothing; any
// other operation prints. The preview flag is set on each print, so a direct print after a
// "Visualizar" does not open the preview again.
void TFrmUtilBoletos::FinalizaBoletos(const QString& Operacao, const QString& NomeArq)
{
    core::Ampulheta ampulheta;
    if (Operacao == QLatin1String("PDF")) {
        BoletoFortes->setNomeArquivo(NomeArq);
        NvBoleto1->GerarPDF();
        return;
    }
    BoletoFortes->MostrarPreview = Operacao == QLatin1String("Visualizar");
    NvBoleto1->Imprimir();
}

// Stores the number and document of one slip on its movfin row. The row id comes as text, and one
// that is not a number returns false without running a statement. Callers inside a transaction
// turn false into an exception so that the whole run is undone.
bool TFrmUtilBoletos::GravaBoleto(const QString& NroBanco, const QString& NDocto, const QString& Compl,
                                  const QString& Banco, const QString& Conta, const QString& Descricao,
                                  const QString& NReg)
{
    bool ok = false;
    const int nreg = NReg.trimmed().toInt(&ok);
    if (!ok)
        return false;
    return AtualizaUmaLinha(conexao(),
                            QStringLiteral("update movfin set nrobanco=?, ndocto=?, compl=?, banco=?, conta=?, "
                                           "descricao=? where nreg=?"),
                            {NroBanco, NDocto, Compl, Banco, Conta, Descricao, nreg});
}

// Hands out the next number, first from a block held by ReservaNumeros and otherwise by drawing a
// single one. Once the reservation is reset to 0 and -1, the test 0 <= -1 fails and each call
// draws. A draw of 0 means failure and is raised, never used as a number.
qint64 TFrmUtilBoletos::sequencia()
{
    if (reservaProximo_ <= reservaUltimo_)
        return reservaProximo_++;
    const qint64 n = SorteiaSequencia(conexao(), SetBol);
    if (n == 0)
        throw FalhaEmissao(kFalhaNumero);
    return n;
}

// Draws a block of numbers at once for the lifetime of this object, so that a run does not go to
// the configuration row for each title. A count of 0 or less reserves nothing. If the draw fails,
// the constructor throws before the form's range is touched, so there is nothing for the
// destructor to undo.
TFrmUtilBoletos::ReservaNumeros::ReservaNumeros(TFrmUtilBoletos& boletos, int quantos) : boletos_(boletos)
{
    if (quantos <= 0)
        return;
    const qint64 primeiro = SorteiaSequencia(boletos.conexao(), boletos.SetBol, quantos);
    if (primeiro == 0)
        throw FalhaEmissao(kFalhaNumero);
    boletos.reservaProximo_ = primeiro;
    // The range is inclusive: 3 numbers from 501 give 501 to 503, after which sequencia goes back
    // to single draws.
    boletos.reservaUltimo_ = primeiro + quantos - 1;
}

// Forgets what is left of the block, so that a later run cannot take numbers drawn for this one.
// The unused numbers are not handed back to the sequence.
TFrmUtilBoletos::ReservaNumeros::~ReservaNumeros()
{
    boletos_.reservaProximo_ = 0;
    boletos_.reservaUltimo_ = -1;
}

bool TFrmUtilBoletos::GravaNumBol(double vNumBol)
{
    return GravaSequencia(conexao(), vCodBol, SetBol.FILIAL, vNumBol);
}

// Produces the bank number of a new slip. Bank 104 builds it from the document and draws nothing,
// hence the 0 passed as sequence. Outside a transaction a failure has already been shown and comes
// back as an empty string, which the caller must test; inside one it is thrown.
QString TFrmUtilBoletos::CriaNossoNumero(const QString& NDocto)
{
    if (vCodBanco == QLatin1String("104"))
        return MontaNossoNumero(SetBol, 0, NDocto);
    try {
        return MontaNossoNumero(SetBol, sequencia(), NDocto);
    } catch (const std::exception&) {
        // A transaction of the caller's is left to the caller; the message waits
        // for the locks to go when this draw is the whole step.
        if (conexao().inTransaction())
            throw;
        ui::showMessage(kFalhaNumero);
        return QString();
    }
}

bool TFrmUtilBoletos::TemNossoNumero(const QString& NossoNumero)
{
    // The number stands as drawn in rows stored before the bank digit was kept with it.
    ConfigBoleto santander = SetBol;
    // Only this copy is forced to "033/05", so the composed form matches the rows the query looks
    // at while SetBol stays as it was.
    santander.CODIGO = QStringLiteral("033/05");
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select count(*) as n from movfin where banco='033/05' and nrobanco in (:a, :b)"));
    q.setParam(QStringLiteral("a"), NossoNumero);
    q.setParam(QStringLiteral("b"), ComporNumeroBanco(santander, NossoNumero));
    q.open();
    return q[QStringLiteral("N")].asInteger() > 0;
}

// Derives the number from the document instead of a sequence: the document is padded to 8 digits,
// the first is dropped, and the value is raised until no stored row has it. For "12345602" the
// first candidate is "2345602"; if that is taken, "2345603" is tried. The last two digits may
// therefore differ from the installment asked for.
QString TFrmUtilBoletos::CriaNossoNrKW(const QString& NDocto)
{
    db::Connection& c = conexao();
    db::Transaction t(c);
    // The "033/05" row's lock keeps a second workstation from checking the same
    // candidate before the first has stored it (the caller stores it in this
    // transaction, or in its own one around this call).
    db::Query trava(&c);
    trava.setSql(QStringLiteral("update configbol set seq=seq where codigo='033/05' and filial=:f"));
    trava.setParam(QStringLiteral("f"), SetBol.FILIAL);
    trava.execSql();
    QString docto = Bib::AlinhaDireita(NDocto.trimmed(), 8, QLatin1Char('0'));
    for (;;) {
        const QString candidato = docto.mid(1, 7);
        if (!TemNossoNumero(candidato)) {
            t.commit();
            return candidato;
        }
        // Adding 1 as a number loses the leading zeros, and the padding puts them back: "00123401"
        // becomes "00123402" and gives candidate "0123402". Without it, mid(1, 7) would cut at the
        // wrong place.
        docto = Bib::AlinhaDireita(QString::number(docto.toLongLong() + 1), 8, QLatin1Char('0'));
    }
}

QString TFrmUtilBoletos::DigVerificador_756(const QString& NossoNumero) const
{
    return DigitoBancoob(SetBol, NossoNumero);
}

// Goes the opposite way from NumeroBanco, recovering the slip's number from the stored NROBANCO.
// Both work by SetBol, so the configuration loaded must be the one the number was made with.
QString TFrmUtilBoletos::AchaNossoNumero(const QString& NroBanco) const
{
    return NossoNumeroDoNumeroBanco(SetBol, NroBanco);
}

QString TFrmUtilBoletos::NumeroBanco(const QString& NossoNumero) const
{
    return ComporNumeroBanco(SetBol, NossoNumero);
}

// Writes the bank number, document, configuration and account to the current row of a grid.
// NROBANCO is overwritten even when filled, unlike in AtualizaAxBol.
void TFrmUtilBoletos::AtualizaGrid(db::DataSet& Tabela, const QString& NossoNumero)
{
    Tabela.edit();
    Tabela[QStringLiteral("NROBANCO")] = NumeroBanco(NossoNumero);
    const QString nf = preenchido(texto(Tabela, "NF"));
    const QString ped = preenchido(texto(Tabela, "NPED"));
    const QString parc = pad2(texto(Tabela, "COMPL"));
    // An invoice is padded to 6 digits and an order is not: NF 123 with COMPL 2 gives "00012302",
    // order 512 gives "51202". A row with neither keeps the document it had.
    if (!nf.isEmpty() && nf.toLongLong() > 0)
        Tabela[QStringLiteral("NDOCTO")] = Bib::AlinhaDireita(nf, 6, QLatin1Char('0')) + parc;
    else if (!ped.isEmpty() && ped.toLongLong() > 0)
        Tabela[QStringLiteral("NDOCTO")] = ped + parc;
    Tabela[QStringLiteral("BANCO")] = SetBol.CODIGO;
    Tabela[QStringLiteral("CONTA")] = SetBol.CONTA;
    Tabela.post();
}

void TFrmUtilBoletos::AtualizaAxBol(db::DataSet& AxBol, const QString& NossoNumero, const QString& NDocto,
                                    const QString& vCompl)
{
    // An entry that already has a bank number keeps it, together with its document and
    // installment; calling this again changes nothing.
    if (!texto(AxBol, "NROBANCO").isEmpty())
        return;
    AxBol.edit();
    AxBol[QStringLiteral("NROBANCO")] = NumeroBanco(NossoNumero);
    AxBol[QStringLiteral("NDOCTO")] = NDocto;
    AxBol[QStringLiteral("COMPL")] = vCompl;
    AxBol.post();
}

// Tells beforehand whether NossoNumeroDaParcela would take a number from the sequence. Its
// conditions mirror that method's branches, so a change to one must be made in the other.
bool TFrmUtilBoletos::SorteiaNumero(const QString& NroBanco) const
{
    return NroBanco.trimmed().isEmpty() && !numeroDoCliente() && vCodBanco != QLatin1String("104");
}

// Under this configuration and base code the number follows the document (CriaNossoNrKW) and may
// alter the installment; elsewhere it comes from CriaNossoNumero.
bool TFrmUtilBoletos::numeroDoCliente() const
{
    return vCodBol == QLatin1String("033/05") && texto(core::DM->Base, "CODIGO") == QLatin1String("3104");
}

// Chooses among three sources: a stored bank number is read back, numeroDoCliente derives it from
// the document, and anything else goes to CriaNossoNumero. Compl is rewritten only in the second
// case, so callers must compare it afterwards and rebuild the document if it changed.
QString TFrmUtilBoletos::NossoNumeroDaParcela(const QString& NroBanco, const QString& NDocto, QString* Compl)
{
    if (!NroBanco.trimmed().isEmpty())
        return AchaNossoNumero(NroBanco);
    if (numeroDoCliente()) {
        const QString nn = CriaNossoNrKW(NDocto);
        // The last two of the seven digits are the installment: "2345603" gives "03".
        if (Compl)
            *Compl = nn.mid(5, 2);
        return nn;
    }
    return CriaNossoNumero(NDocto);
}

// Numbers, stores and lists a set of titles, all or none. The work is done on a copy, and the
// caller's titles are replaced only after the commit. On failure they stay as they were, the print
// list is emptied and the message is shown. Leaving the try block uncommitted abandons the numbers
// already written.
bool TFrmUtilBoletos::EmiteTitulos(const PagadorBoleto& Clientes, const QString& Rotina, const QString& Operacao,
                                   std::vector<TituloBoleto>& titulos, const QStringList& Memo)
{
    std::vector<TituloBoleto> feitos = titulos;
    QString erro;
    {
        // The inner block ends this object and the transaction before the error is shown, so that
        // no lock is held while the message box waits.
        core::Ampulheta ampulheta;
        try {
            db::Transaction t(conexao());
            for (TituloBoleto& b : feitos) {
                if (b.NROBANCO.trimmed().isEmpty()) {
                    // The document the number is built from: the stored one if present, otherwise
                    // the invoice or order followed by the installment. NF 123 with COMPL 2 gives
                    // "00012302".
                    QString base = b.NDOCTO.trimmed();
                    if (base.isEmpty())
                        base = preenchido(b.NF).isEmpty()
                            ? b.NPED.trimmed() + pad2(b.COMPL)
                            : Bib::AlinhaDireita(b.NF.trimmed(), 6, QLatin1Char('0')) + pad2(b.COMPL);
                    QString parc = b.COMPL;
                    b.NossoNumero = NossoNumeroDaParcela(QString(), base, &parc);
                    // The document-based numbering may have moved to another installment. The base
                    // is cleared because it ends in the old one, and NDOCTO is rebuilt below from
                    // the new COMPL. A plain "2" coming back as "02" also counts as a change.
                    if (parc != b.COMPL) {
                        b.COMPL = parc;
                        base.clear();
                    }
                    b.NROBANCO = NumeroBanco(b.NossoNumero);
                    if (!preenchido(b.NF).isEmpty())
                        b.NDOCTO = Bib::AlinhaDireita(b.NF.trimmed(), 6, QLatin1Char('0')) + pad2(b.COMPL);
                    else if (!preenchido(b.NPED).isEmpty())
                        b.NDOCTO = b.NPED.trimmed() + pad2(b.COMPL);
                    else if (!base.isEmpty())
                        b.NDOCTO = base;
                    b.BANCO = vCodBol;
                    b.CONTA = SetBol.CONTA;
                } else {
                    // A reissued slip keeps the number it was stored with; nothing is drawn for
                    // it.
                    b.NossoNumero = AchaNossoNumero(b.NROBANCO);
                }
                if (!GravaBoleto(b.NROBANCO, b.NDOCTO, b.COMPL, b.BANCO, b.CONTA, b.DESCRICAO, QString::number(b.NREG)))
                    throw FalhaEmissao(u8("Não foi possível gravar o boleto da parcela %1 (%2). Nenhum boleto foi emitido.")
                                           .arg(b.COMPL.trimmed(), b.NDOCTO.trimmed()));
                // Kept inside the transaction on purpose: if the component refuses the title, the
                // numbers stored in this run are not committed either.
                IncluiTitulo(Clientes, Rotina, Operacao, b.NF, b.NPED, b.COMPL, b.NDOCTO, b.NossoNumero, b.DTLCTO,
                             b.DTVENCTO, b.DTPGTO, b.VLPGTO, b.GRUPO, b.NREG, Memo);
            }
            t.commit();
        } catch (const FalhaEmissao& e) {
            erro = e.mensagem();
        } catch (const ENvBoletoException& e) {
            erro = e.mensagem();
        } catch (const db::DbError& e) {
            erro = QString::fromUtf8(e.what());
        }
    }
    if (!erro.isEmpty()) {
        // Titles included before the failure carry numbers that were not committed, so they must
        // not reach the printer.
        NvBoleto1->ListadeBoletos().Clear();
        ui::showMessage(erro);
        return false;
    }
    titulos = std::move(feitos);
    return true;
}

// Opens the mail dialog with the PDF attached and waits for the user. Errors raised while it is
// open are shown here and go no further, so the caller does not learn whether the mail was sent.
void TFrmUtilBoletos::EnviarEmail(const PagadorBoleto& Clientes, const QString& ArqPDF)
{
    core::Ampulheta ampulheta;
    core::contexto().Op = QStringLiteral("Outras");
    mail::TFrmEmail email(this);
    email.LblOp->setText(QStringLiteral("Boletos:"));
    email.LblDescricao->setText(Clientes.NOME);
    // The address kept for slips is preferred; the general one is used when that is blank.
    email.Emailto->setText(Clientes.EMAILBOL.trimmed().isEmpty() ? Clientes.EMAIL.trimmed() : Clientes.EMAILBOL.trimmed());
    email.EdAssunto->setText(QStringLiteral("Boletos ") + texto(core::DM->Empr, "NOME"));
    if (texto(core::DM->Base, "CODIGO") == QLatin1String("3104"))
        email.Corpo_BoletoKW();
    else
        email.Corpo_Boleto();
    email.AnexoBoleto(ArqPDF);
    email.MostraMsg = true;
    try {
        ampulheta.desliga();
        email.showModal();
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
}

bool TFrmUtilBoletos::FiltraBoletos(const QString& vSQL, bool Agrupar, const QVariantMap& parametros)
{
    return receivables::FiltraBoletos(core::DM->Bol, vSQL, Agrupar, parametros);
}

void TFrmUtilBoletos::PreencheBoletos(const QString& Baixa)
{
    receivables::PreencheBoletos(core::DM->Bol, core::DM->AxBol, Baixa);
}

// Fills the same work list as PreencheBoletos, but from a caller's dataset, taking the rows whose
// own mark field holds "S".
void TFrmUtilBoletos::PreencheMarcados(db::DataSet& lista, const QString& campo)
{
    receivables::PreencheBoletos(lista, core::DM->AxBol, QStringLiteral("S"), campo);
}

// Grouping depends on the window title: a form whose title begins with "Carnê" groups as a
// booklet, while the title set by the constructor does not. Changing the title changes the result.
void TFrmUtilBoletos::AgrupaBoletos()
{
    receivables::AgrupaBoletos(core::DM->Bol, core::DM->AxBol, windowTitle().startsWith(u8("Carnê")));
}

// Prepares the remittance dialog. CriaBoletos must have run, since the bank shown and the
// suggested file name come from its state. vQtde is kept because BtnOKClick sizes the progress bar
// by it.
void TFrmUtilBoletos::PreencheTela(const QString& NomeBanco, int Qtde, double Valor)
{
    LblBanco->setText(QStringLiteral("Banco: ") + vCodBol + QLatin1Char(' ') + NomeBanco);
    LblValor->setText(QStringLiteral("Boletos: ") + QString::number(Qtde) + QStringLiteral("         Total: ")
                      + Bib::FormataNumero("###,##0.00", Valor));
    vQtde = Qtde;
    vValor = Valor;
    static const QStringList comData{QStringLiteral("399"), QStringLiteral("353"), QStringLiteral("001"),
                                     QStringLiteral("356")};
    // These banks get a name made of day and month, "0503.REM" on 5 March. For the others the
    // field is left as it stands.
    if (comData.contains(vCodBanco))
        NomeArq->setText(hojeServidor().toString(QStringLiteral("ddMM")) + QStringLiteral(".REM"));
}

void TFrmUtilBoletos::BtnPastaClick()
{
    const QString nome = ui::ui().saveFileName(
        QString(), NomeArq->text(),
        QStringLiteral("Arquivo de remessa (.rem)|*.rem|Arquivo texto (.txt)|*.txt|Arquivo de retorno (.ret)|*.ret"));
    if (nome.isEmpty())
        return;
    // A name without an extension gets ".txt"; one typed with any extension is kept.
    NomeArq->setText(QFileInfo(nome).suffix().isEmpty() ? nome + QStringLiteral(".txt") : nome);
}

// Separates the two routes of BtnOKClick: these banks have writers of their own, and the rest go
// through cbCobranca1 in RemessaGB.
bool TFrmUtilBoletos::ArqManual(const QString& Bco)
{
    static const QStringList bancos{QStringLiteral("001"), QStringLiteral("104"), QStringLiteral("756"),
                                    QStringLiteral("399"), QStringLiteral("422"), QStringLiteral("479")};
    return bancos.contains(Bco.trimmed());
}

void TFrmUtilBoletos::avancaBarra()
{
    Barra1->setValue(Barra1->value() + 1);
}

// Marks the rows as sent and moves the bar by one step per row, after the steps already made for
// each entry while the list was read.
void TFrmUtilBoletos::GravaRemessa(const std::vector<int>& nregs)
{
    MarcaRemessa(conexao(), nregs);
    Barra1->setValue(Barra1->value() + int(nregs.size()));
}

// Turns the work list into plain records for the bank writers, from the current AxBol row to the
// end. A first pass collects the payer codes so that they are read in one go, and a second builds
// the entries. It throws if a payer is missing and leaves AxBol at its end; nothing is stored in
// the database here.
std::vector<EntradaRemessa> TFrmUtilBoletos::EntradasRemessa()
{
    db::DataSet& AxBol = core::DM->AxBol;
    db::DataSet& Bol = core::DM->Bol;
    std::vector<EntradaRemessa> entradas;
    if (AxBol.eof())
        return entradas;
    // The payers of the entries, read together.
    const int inicio = AxBol.recNo();
    QStringList codigos;
    // The set answers "seen already" while the list keeps the codes in order, so a customer with
    // several slips is asked for once.
    QSet<QString> vistos;
    for (; !AxBol.eof(); AxBol.next()) {
        const QString codigo = texto(AxBol, "CLIFORN");
        if (!vistos.contains(codigo)) {
            vistos.insert(codigo);
            codigos << codigo;
        }
    }
    const std::map<QString, PagadorBoleto> lidos = PagadorBoleto::leVarios(conexao(), QStringLiteral("C"), codigos);
    AxBol.setRecNo(inicio);
    for (; !AxBol.eof(); AxBol.next()) {
        EntradaRemessa e;
        // Remembered so that NumeraEntradas and BtnOKClick can return to this row after the cursor
        // has moved on.
        e.linhaLista = AxBol.recNo();
        e.NDOCTO = texto(AxBol, "NDOCTO");
        e.NROBANCO = texto(AxBol, "NROBANCO");
        e.CLIFORN = texto(AxBol, "CLIFORN");
        e.DTVENCTO = AxBol[QStringLiteral("DTVENCTO")].asDate();
        e.VALOR = AxBol[QStringLiteral("VALOR")].asCurrency();
        const auto achado = lidos.find(e.CLIFORN);
        if (achado == lidos.end())
            recusaRemessa(u8("Cliente %1 do título %2 não encontrado.").arg(e.CLIFORN, tituloDaEntrada(AxBol)));
        e.pagador = achado->second;
        e.nregs = LinhasDaEntrada(AxBol, Bol);
        entradas.push_back(std::move(e));
        avancaBarra();
    }
    return entradas;
}

// Gives a number to the entries that have none and stores it on each movfin row behind them, so a
// grouped slip has one number on several rows. It must run inside the caller's transaction,
// because a row that fails to update throws after others have been written.
void TFrmUtilBoletos::NumeraEntradas(std::vector<EntradaRemessa>& entradas)
{
    db::DataSet& AxBol = core::DM->AxBol;
    for (EntradaRemessa& e : entradas) {
        if (!e.NROBANCO.isEmpty())
            continue;
        const QString nn = CriaNossoNumero(e.NDOCTO);
        e.NROBANCO = NumeroBanco(nn);
        for (const int nreg : e.nregs)
            if (conexao().exec(QStringLiteral("update movfin set nrobanco=?, banco=?, conta=? where nreg=?"),
                               {e.NROBANCO, vCodBol, SetBol.CONTA, nreg})
                != 1)
                recusaRemessa(u8("Não foi possível gravar o número do boleto do título %1.").arg(e.NDOCTO));
        AxBol.setRecNo(e.linhaLista);
        // The document and installment are passed back unchanged, so only NROBANCO gets a new
        // value in the list.
        AtualizaAxBol(AxBol, nn, texto(AxBol, "NDOCTO"), texto(AxBol, "COMPL"));
    }
}

// Writes the remittance file. Everything that can be refused or cancelled by the user comes first,
// with nothing written. Then one transaction takes the file number, stores the slip numbers,
// writes the temporary file and marks the rows, and the file is published together with the
// commit. Any failure on the way leaves the dialog open for another try.
void TFrmUtilBoletos::BtnOKClick()
{
    const QString nome = NomeArq->text().trimmed();
    if (nome.isEmpty()) {
        ui::showMessage(QStringLiteral("Digite o caminho e nome do arquivo antes de continuar"));
        return;
    }
    core::Ampulheta ampulheta;
    const bool manual = ArqManual(vCodBanco);
    ConfigBoleto config;
    // Read again because the row may have changed since CriaBoletos loaded it; the numbering below
    // must work from the stored values.
    if (!ConfigBoleto::le(conexao(), vCodBol, SetBol.FILIAL, &config)) {
        ampulheta.desliga();
        ui::showMessage(u8("A configuração de boleto %1 não foi encontrada.").arg(vCodBol));
        return;
    }
    SetBol = config;
    Barra1->setValue(0);
    // Two steps per slip, one when it is read or built and one when it is marked. The minimum of 1
    // is needed because a QProgressBar with a range of 0 to 0 shows a busy indicator instead of
    // progress.
    Barra1->setMaximum(std::max(vQtde * 2, 1));

    // The own writers: bank 001's model, the payers and the address warnings,
    // before anything is written.
    const bool bb = vCodBanco == QLatin1String("001");
    DadosRemessa001 dados;
    std::vector<EntradaRemessa> entradas;
    if (manual) {
        if (bb) {
            TFrmRemBB modelo(this);
            ampulheta.desliga();
            if (modelo.showModal() != ui::mrOk)
                return;
            ampulheta.liga();
            dados.modelo = modelo.modelo();
            dados.tipoCarteira = modelo.tipoCarteira();
        }
        dados.config = SetBol;
        dados.cgcEmpresa = texto(core::DM->Empr, "CGC");
        dados.razaoEmpresa = texto(core::DM->Empr, "RAZSOCIAL");
        dados.hoje = hojeServidor();
        QString recusa = bb ? RecusaModelo001(SetBol, dados.modelo) : QString();
        // The payers are read only if the model was accepted, so the first refusal found is the
        // one shown.
        if (recusa.isEmpty()) {
            try {
                entradas = EntradasRemessa();
            } catch (const std::exception& e) {
                recusa = QString::fromUtf8(e.what());
            }
        }
        if (!recusa.isEmpty()) {
            ampulheta.desliga();
            Barra1->setValue(0);
            ui::showMessage(recusa);
            return;
        }
        const QStringList avisos =
            bb ? AvisosEndereco001(SetBol, dados.modelo, entradas) : AvisosRemessa400(vCodBanco, entradas);
        if (!avisos.isEmpty()) {
            ampulheta.desliga();
            // Addresses that would be cut are left to the user's decision. Declining costs
            // nothing, since neither the file nor the database has been touched.
            if (!ui::confirm(avisos.join(QStringLiteral("\r\r"))
                             + u8("\r\rGravar o arquivo com os endereços cortados?"))) {
                Barra1->setValue(0);
                return;
            }
            ampulheta.liga();
        }
    }

    ArquivoRemessa arquivo(nome);
    // The file is created before the transaction starts, so a bad path is reported without taking
    // a file number.
    if (!arquivo.cria()) {
        ampulheta.desliga();
        ui::showMessage(u8("Ocorreu um erro na criação do arquivo"));
        return;
    }
    // Keeps a second click or a cancel from arriving while the transaction is open; both buttons
    // come back on success and on failure alike.
    BtnOK->setEnabled(false);
    BtnSair->setEnabled(false);
    QString erro;
    try {
        db::Transaction t(conexao());
        // Taken inside the transaction, so that a run that fails later does not commit the number
        // it used.
        const int numero = NumeroArquivoRemessa(conexao(), vCodBol, SetBol.FILIAL, ContaArquivosRemessa(vCodBanco));
        std::vector<int> marcas;
        if (manual) {
            dados.numeroArquivo = numero;
            if (bb) {
                // Slips are numbered here only for the models in which our side supplies the
                // number; the check comes before the records are built because they contain it.
                if (LevaNossoNumero001(SetBol, dados.modelo))
                    NumeraEntradas(entradas);
                const QList<QByteArray> linhas = RegistrosRemessa001(dados, entradas);
                // The records are checked against the model's width before any text is written, so
                // a bad record stops the run.
                cobranca::ConferirRegistros(linhas, LarguraRemessa001(dados.modelo), vCodBanco);
                arquivo.grava(cobranca::TextoArquivo(linhas));
            } else {
                // Bank 104's numbers for the work list, each title checked before the file.
                if (vCodBanco == QLatin1String("104"))
                    for (EntradaRemessa& e : entradas)
                        e.NROBANCO = NumeroLista104(SetBol, e);
                arquivo.grava(ArquivoRemessa400(vCodBanco, dados, entradas));
            }
            for (const EntradaRemessa& e : entradas)
                marcas.insert(marcas.end(), e.nregs.begin(), e.nregs.end());
        } else {
            // The component writes to the temporary path; the name the user typed comes into play
            // when the file is published.
            marcas = RemessaGB(numero, arquivo.caminhoTemporario());
        }
        // An optional callback, run inside the transaction so that it stands or falls with the
        // file. On the RemessaGB route it receives an empty list of entries, and only the row ids
        // are filled.
        if (GravaBoletosDaRemessa)
            GravaBoletosDaRemessa(entradas, marcas);
        GravaRemessa(marcas);
        // Must stay last: a failure in any step above skips both the publishing and the commit.
        arquivo.publicaECommita(t);
    } catch (const std::exception& e) {
        // Only noted here and shown further down, once the transaction has ended and the buttons
        // work again.
        erro = QString::fromUtf8(e.what());
    }
    BtnOK->setEnabled(true);
    BtnSair->setEnabled(true);
    if (!erro.isEmpty()) {
        Barra1->setValue(0);
        ampulheta.desliga();
        ui::showMessage(erro);
        return;
    }
    // Brings SetBol up to date with the configuration row as it stands after the commit.
    ConfigBoleto::le(conexao(), vCodBol, SetBol.FILIAL, &SetBol);
    // Bank 104's work list shows the numbers the titles were sent with (in memory only).
    if (vCodBanco == QLatin1String("104")) {
        db::DataSet& AxBol = core::DM->AxBol;
        for (const EntradaRemessa& e : entradas) {
            AxBol.setRecNo(e.linhaLista);
            AxBol.edit();
            AxBol[QStringLiteral("NROBANCO")] = e.NROBANCO;
            AxBol.post();
        }
    }
    setModalResult(ui::mrOk);
}

// Builds the file with the general component: each work-list entry is numbered, stored, turned
// into a title by BoletoGB and added to cbCobranca1, which writes them all at the end. It runs
// inside BtnOKClick's transaction, so any refusal undoes the entries before it. The result lists
// the movfin rows to be marked.
std::vector<int> TFrmUtilBoletos::RemessaGB(int NumeroArquivo, const QString& Arquivo)
{
    db::DataSet& AxBol = core::DM->AxBol;
    db::DataSet& Bol = core::DM->Bol;
    cobranca::TcbCobranca& c = *cbCobranca1;
    // The component is reused between runs, so titles of an earlier attempt would otherwise go
    // into this file too.
    c.Titulos.Clear();
    c.DataArquivo = agoraServidor();
    c.LayoutArquivo = cobranca::laCNAB400;
    c.NomeArquivo = Arquivo;
    c.NumeroArquivo = NumeroArquivo;
    // Emptied first so that no beneficiary of a previous run remains; BoletoGB reads it for the
    // issuer's name and tax number.
    Fornecedor = PagadorBoleto();
    if (!SetBol.BENEF.isEmpty() && !PagadorBoleto::le(conexao(), QStringLiteral("F"), SetBol.BENEF, &Fornecedor))
        recusaRemessa(u8("O beneficiário %1 da configuração %2 não foi encontrado no cadastro de fornecedores.")
                          .arg(SetBol.BENEF, SetBol.CODIGO));
    std::vector<int> marcas;
    for (; !AxBol.eof(); AxBol.next()) {
        const std::vector<int> linhas = LinhasDaEntrada(AxBol, Bol);
        // The empty test must come first, because front() is undefined on an empty vector. locate
        // then puts Bol on the entry's first row, where the reads below and the group walk in
        // ObsGeral expect it.
        if (linhas.empty() || !Bol.locate(QStringLiteral("NREG"), linhas.front()))
            recusaRemessa(u8("O título %1 não está na lista de boletos.").arg(tituloDaEntrada(AxBol)));
        PagadorBoleto cliente;
        if (!PagadorBoleto::le(conexao(), QStringLiteral("C"), texto(Bol, "CLIFORN"), &cliente))
            recusaRemessa(u8("Cliente %1 do título %2 não encontrado.").arg(texto(Bol, "CLIFORN"), tituloDaEntrada(AxBol)));
        const QString nf = preenchido(texto(Bol, "NF"));
        const QString ped = preenchido(texto(Bol, "NPED"));
        QString complemento = texto(Bol, "COMPL");
        // Invoice first, then order, each followed by the installment; with neither, the stored
        // document is used and the installment is ignored.
        const auto documentoDe = [&](const QString& parcela) {
            return !nf.isEmpty() ? nf + parcela : !ped.isEmpty() ? ped + parcela : texto(Bol, "NDOCTO");
        };
        // NF 123 with COMPL 2 gives "12302", padded to "00012302".
        QString documento = Bib::AlinhaDireita(documentoDe(pad2(complemento)), 8, QLatin1Char('0'));
        const QString nroBanco = texto(Bol, "NROBANCO");
        QString parcela = complemento;
        const QString nn = NossoNumeroDaParcela(nroBanco, documento, &parcela);
        // The numbering may have moved to another installment; the document is rebuilt so that it
        // ends in the same one as the number.
        if (parcela != complemento) {
            complemento = parcela;
            documento = documentoDe(parcela);
        }
        const QString numeroBanco = nroBanco.isEmpty() ? NumeroBanco(nn) : nroBanco;
        // A slip for one row stores everything on it. For a grouped slip each row receives the
        // shared number, bank and account but keeps its own document and installment.
        if (linhas.size() == 1) {
            if (!GravaBoleto(numeroBanco, documento, complemento, vCodBol, SetBol.CONTA, texto(Bol, "DESCRICAO"),
                             QString::number(linhas.front())))
                recusaRemessa(u8("Não foi possível gravar o boleto do título %1.").arg(documento));
        } else {
            for (const int nreg : linhas)
                if (conexao().exec(QStringLiteral("update movfin set nrobanco=?, banco=?, conta=? where nreg=?"),
                                   {numeroBanco, vCodBol, SetBol.CONTA, nreg})
                    != 1)
                    recusaRemessa(u8("Não foi possível gravar o boleto do título %1.").arg(documento));
        }
        const int registro = Bol[QStringLiteral("NREG")].asInteger();
        // For a group this call moves Bol past the entry's rows, through ObsGeral. What follows
        // uses AxBol and local values only, and new code here should do the same.
        BoletoGB(cliente, nf, ped, complemento, documento, nn, Bol[QStringLiteral("DTLCTO")].asDate(),
                 AxBol[QStringLiteral("DTVENCTO")].asDate(), AxBol[QStringLiteral("VALOR")].asCurrency(), registro,
                 Memo1);
        AtualizaAxBol(AxBol, nn, documento, complemento);
        // BoletoGB leaves its result in cbTitulo1, so the title must be added before the next call
        // overwrites it.
        c.Titulos.Add(*cbTitulo1);
        marcas.insert(marcas.end(), linhas.begin(), linhas.end());
        avancaBarra();
    }
    if (!c.GerarRemessa())
        recusaRemessa(u8("O arquivo de remessa do banco %1 não foi gerado.").arg(vCodBanco));
    return marcas;
}

// Fills cbTitulo1 with one title for the remittance component. It works on a local title and
// copies it at the end, so an exception halfway leaves the previous one whole. Unless the title is
// a single payment, Bol must be on the entry's first row, as ObsGeral reads from there.
void TFrmUtilBoletos::BoletoGB(const PagadorBoleto& Clientes, const QString& NF, const QString& NPed,
                               const QString& Compl, const QString& NDocto, const QString& NossoNumero,
                               const QDate& DtLcto, const QDate& DtPgto, Currency VlPgto, int NReg,
                               const QStringList& Memo)
{
    core::Ampulheta ampulheta;
    cobranca::TcbTitulo t;
    t.TipoOcorrencia = cobranca::toRemessaRegistrar;
    t.AceiteDocumento = cobranca::adNao;
    t.EspecieDocumento = cobranca::edDuplicataMercantil;
    t.EmissaoBoleto = cobranca::ebClienteEmite;
    t.LocalPagamento = u8("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");

    cobranca::TcbCedente& ced = t.Cedente;
    const db::DataSet& e = core::DM->Empr;
    if (!SetBol.BENEF.isEmpty()) {
        ced.Nome = Fornecedor.RAZSOCIAL;
        ced.NumeroCPFCGC = Bib::SoNumeros(Fornecedor.CGC);
    } else {
        // The company's name goes out with its formatted tax number appended, whereas a
        // beneficiary is sent by name alone.
        ced.Nome = texto(e, "RAZSOCIAL") + QStringLiteral("   ") + Bib::MascaraCNPJCPF(texto(e, "CGC"));
        ced.NumeroCPFCGC = Bib::SoNumeros(texto(e, "CGC"));
    }
    // Only a full 14 digits count as a legal entity for the issuer; the payer further down is
    // classed as one from 12 digits on.
    ced.TipoInscricao = ced.NumeroCPFCGC.size() == 14 ? cobranca::tiPessoaJuridica : cobranca::tiPessoaFisica;
    t.Carteira = SetBol.CARTEIRA;
    cobranca::TcbContaBancaria& conta = ced.ContaBancaria;
    conta.Banco.setCodigo(vCodBanco);
    conta.CodigoAgencia = SetBol.AGENCIA.left(4);
    conta.DigitoAgencia = SetBol.AGENCIA.mid(4, 1);
    // chopped() must not be asked to remove more than the string holds, so an empty account stays
    // empty.
    conta.NumeroConta = SetBol.CONTA.chopped(std::min<qsizetype>(1, SetBol.CONTA.size()));
    conta.DigitoConta = SetBol.CONTA.right(1);
    static const QStringList pelaConvenio{QStringLiteral("237"), QStringLiteral("104"), QStringLiteral("033"),
                                          QStringLiteral("001")};
    // These banks identify the issuer by agreement code. The others use the account, here with
    // number and check digit in separate fields, unlike the whole CONTA that CriaBoletos gives the
    // print component.
    if (pelaConvenio.contains(vCodBanco)) {
        ced.CodigoCedente = SetBol.CONVENIO;
    } else {
        ced.CodigoCedente = conta.NumeroConta;
        ced.DigitoCodigoCedente = conta.DigitoConta;
    }
    if (!SetBol.LOCALPG.trimmed().isEmpty())
        t.LocalPagamento = SetBol.LOCALPG;
    t.NossoNumero = NossoNumero;
    t.SeuNumero = t.NumeroDocumento = NDocto;

    cobranca::TcbPessoa& s = t.Sacado;
    s.Nome = Clientes.RAZSOCIAL.trimmed().isEmpty() ? Clientes.NOME : Clientes.RAZSOCIAL;
    // A billing address, when filled, replaces the main one; the two are not mixed field by field.
    if (!Clientes.ENDC.trimmed().isEmpty()) {
        s.Endereco.Rua = Clientes.ENDC;
        s.Endereco.Cidade = Clientes.CIDC;
        s.Endereco.setEstado(Clientes.UFC);
        s.Endereco.setCEP(Bib::SoNumeros(Clientes.CEPC));
    } else {
        s.Endereco.Rua = Clientes.ENDERECO + QLatin1Char(' ') + Clientes.NUM + QLatin1Char(' ') + Clientes.COMPLEMENTO;
        s.Endereco.Bairro = Clientes.BAIRRO;
        s.Endereco.Cidade = Clientes.CIDADE;
        s.Endereco.setEstado(Clientes.ESTADO);
        s.Endereco.setCEP(Bib::SoNumeros(Clientes.CEP));
    }
    s.NumeroCPFCGC = Bib::SoNumeros(Clientes.CGC);
    s.TipoInscricao = s.NumeroCPFCGC.size() >= 12 ? cobranca::tiPessoaJuridica : cobranca::tiPessoaFisica;

    t.ValorDocumento = VlPgto;
    t.DataDocumento = DtLcto;
    t.DataProcessamento = hojeServidor();
    t.DataVencimento = DtPgto;
    if (SetBol.PROTESTAR && SetBol.DIASPROT > 0)
        t.DataProtesto = DtPgto.addDays(SetBol.DIASPROT);
    // The same daily interest as on the printed slip: 200.00 at 0.1 gives 0.20. It goes out both
    // as a value and in the instruction text, so the two must come from this one figure.
    const double juros = SetBol.JUROS * VlPgto.toDouble() / 100;
    t.ValorMoraJuros = Currency::fromDouble(juros);
    t.ValorOutrasDespesas = Currency::fromDouble(SetBol.MULTA);

    // The same test as in IncluiTitulo; both must agree, or the printed slip and the file would
    // carry different instructions.
    const bool unica = !Compl.trimmed().isEmpty() && Compl.trimmed().toInt() == 0
        && core::DM->Base[QStringLiteral("PARC_UNICA")].asBoolean() && ParcelaUnica(NReg);
    if (unica) {
        t.Instrucoes = linhasParcelaUnica(descontoUnica_, NF, NPed);
    } else {
        Memo1 = Memo;
        const QString valorJuros = QStringLiteral("R$ ") + Bib::FormataNumero("##,##0.00", juros);
        if (SetBol.MULTA <= 0)
            Memo1 << QStringLiteral("Cobrar por dia de atraso: ") + valorJuros;
        else
            Memo1 << QStringLiteral("Cobrar multa de ") + Bib::FormataNumero("0.00%", SetBol.MULTA)
                    + u8(" após vencimento. Cobrar por dia de atraso: ") + valorJuros;
        ObsGeral(Clientes, core::DM->AxBol, core::DM->Bol);
        // The whole text travels as a single instruction with CR LF between its lines.
        t.Instrucoes = QStringList{Memo1.join(QStringLiteral("\r\n"))};
    }
    *cbTitulo1 = t;
}

// Dirdados must already end in a separator, since none is added here. Code and name are cleaned
// separately, so the underscore between them is always present: "123" and "Loja" end in
// "123_Loja.pdf" if the cleaning leaves them as they are.
QString NomeArquivoBoletos(const QString& Dirdados, const QString& codigo, const QString& nome)
{
    return Dirdados + QStringLiteral("boletos/") + Bib::FormataNomeArquivo(codigo.trimmed()) + QLatin1Char('_')
        + Bib::FormataNomeArquivo(nome.trimmed()) + QStringLiteral(".pdf");
}

} // namespace nvx::receivables
