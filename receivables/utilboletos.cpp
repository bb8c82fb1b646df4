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
#include "receivables/numerobanco.h"

#include <QLabel>
#include <QLineEdit>

namespace nvx::receivables {

using boleto::ENvBoletoException;

namespace {

const QString kFalhaNumero = QStringLiteral("Ocorreu um problema ao gerar o número do boleto. Verifique");

// A number column read as text: empty for null and for 0 (no invoice, no order).
QString preenchido(const QString& texto)
{
    const QString t = texto.trimmed();
    return t == QLatin1String("0") ? QString() : t;
}

QString texto(const db::DataSet& ds, const char* campo)
{
    const db::Field& f = ds[QLatin1String(campo)];
    return f.isNull() ? QString() : f.asString().trimmed();
}

QString dinheiro(Currency valor)
{
    return QStringLiteral("R$") + Bib::FormataNumero("###,##0.00", valor.toDouble());
}

QString pad2(const QString& t)
{
    return Bib::AlinhaDireita(t.trimmed(), 2, QLatin1Char('0'));
}

// The error of a numbering step, raised to leave the run's transaction.
struct FalhaEmissao : std::runtime_error {
    explicit FalhaEmissao(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The formatted CPF or CNPJ of a payer, or the component's refusal.
QString cnpjCpfValido(const QString& cgc)
{
    const QString digitos = Bib::SoNumeros(cgc);
    if (digitos.isEmpty())
        return QString();
    return digitos.size() <= 11 ? boleto::TNvValidador::FormatarCPF(digitos)
                                : boleto::TNvValidador::FormatarCNPJ(digitos);
}

} // namespace

TFrmUtilBoletos::TFrmUtilBoletos(QWidget* parent)
    : core::TFrmBase(parent),
      NvBoleto1(std::make_unique<boleto::TNvBoleto>()),
      BoletoFortes(std::make_unique<boleto::TNvBoletoFCFortes>())
{
    setObjectName(QStringLiteral("FrmUtilBoletos"));
    setWindowTitle(QStringLiteral("Boletos"));
    NvBoleto1->Banco().setTipoCobranca(boleto::TNvTipoCobranca::cobBancoob);
    BoletoFortes->MostrarPreview = false;
    BoletoFortes->MostrarSetup = false;
    BoletoFortes->setNomeArquivo(QStringLiteral("boleto.pdf"));
    NvBoleto1->setNvBoletoFC(BoletoFortes.get());
}

TFrmUtilBoletos::~TFrmUtilBoletos() = default;

db::Connection& TFrmUtilBoletos::conexao() const
{
    return core::DM->connection();
}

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

bool TFrmUtilBoletos::TemRegrasImpressao(const QString& Bco)
{
    static const QStringList bancos{QStringLiteral("001"), QStringLiteral("033"), QStringLiteral("104"),
                                    QStringLiteral("237"), QStringLiteral("341"), QStringLiteral("756")};
    return bancos.contains(Bco.trimmed());
}

bool TFrmUtilBoletos::CriaBoletos(const QString& Layout, const ConfigBoleto& config)
{
    core::Ampulheta ampulheta;
    TParcelas = 0;
    const QString invalida = ConfigBoletoInvalida(config.CODIGO, config.AGENCIA, config.CONTA);
    if (!invalida.isEmpty()) {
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
    PagadorBoleto benef;
    if (!config.BENEF.isEmpty() && !PagadorBoleto::le(conexao(), QStringLiteral("F"), config.BENEF, &benef)) {
        ampulheta.desliga();
        ui::showMessage(u8("O beneficiário %1 da configuração %2 não foi encontrado no cadastro de fornecedores.")
                            .arg(config.BENEF, config.CODIGO));
        return false;
    }
    SetBol = config;
    vCodBol = config.CODIGO;
    vCodBanco = banco;

    BoletoFortes->LayOut = Layout == QStringLiteral("Padrão") ? boleto::TNvBolLayOut::lPadrao
                                                              : boleto::TNvBolLayOut::lCarne;
    BoletoFortes->setDirLogo(core::principal().Dirdados + QStringLiteral("boletos/logos"));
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
        c.TipoInscricao = Bib::SoNumeros(cgc).size() == 11 ? boleto::TNvPessoaCedente::pFisica
                                                            : boleto::TNvPessoaCedente::pJuridica;
        c.setCNPJCPF(Bib::MascaraCNPJCPF(cgc));
        c.Logradouro = endereco + QLatin1Char(',') + num;
        c.Bairro = bairro;
        c.CEP = cep;
        c.Cidade = cidade;
        c.UF = uf;
        c.setAgencia(config.AGENCIA.left(4));
        c.AgenciaDigito = config.AGENCIA.mid(4, 1);
        c.setConta(config.CONTA.chopped(1));
        c.ContaDigito = config.CONTA.right(1);
        c.Modalidade = (banco == QLatin1String("756") || banco == QLatin1String("033")) ? config.CARTEIRA : QString();
        static const QStringList comConvenio{QStringLiteral("104"), QStringLiteral("237"), QStringLiteral("756"),
                                             QStringLiteral("033"), QStringLiteral("001")};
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
    descontoUnica_ = Bib::FormataNumero("##0%", vencto != 0 ? desconto / vencto * 100 : 0);
    return texto(q, "NOMINAL") == QLatin1String("UNICA");
}

void TFrmUtilBoletos::ObsAvulso(const PagadorBoleto& Clientes, const QString& NF, const QString& NPed,
                                const QString& Compl, int Grupo, Currency)
{
    QString linha = QStringLiteral("Cliente: ") + Clientes.CODIGO;
    if (Grupo <= 0) {
        if (!preenchido(NF).isEmpty())
            linha += QStringLiteral(" - NF: ") + preenchido(NF);
        else if (!preenchido(NPed).isEmpty())
            linha += QStringLiteral(" - PED: ") + preenchido(NPed);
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
            if (!linha.isEmpty())
                linha += QStringLiteral(" - ");
            const QString parc = texto(q, "COMPL").isEmpty() ? QStringLiteral("0") : texto(q, "COMPL");
            linha += (nf.isEmpty() ? QStringLiteral("Ped ") + ped : QStringLiteral("NF ") + nf) + QLatin1Char('/')
                + parc + QLatin1Char(' ') + dinheiro(q[QStringLiteral("VLPGTO")].asCurrency());
            if (++n % 4 == 0) {
                Memo1 << linha;
                linha.clear();
            }
        }
    }
    if (!linha.isEmpty())
        Memo1 << linha;
}

void TFrmUtilBoletos::ObsGeral(const PagadorBoleto& Clientes, db::DataSet& AxBol, db::DataSet& Bol)
{
    QString linha = QStringLiteral("Cliente: ") + Clientes.CODIGO;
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
            if (item(linha.isEmpty() ? QString() : QStringLiteral(" - ")) && ++n % 4 == 0) {
                Memo1 << linha;
                linha.clear();
            }
        }
    }
    if (!linha.isEmpty())
        Memo1 << linha;
}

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

    if (vCodBanco == QLatin1String("104"))
        t.setCarteira(SetBol.COB_REG ? QStringLiteral("RG") : QStringLiteral("SR"));
    else
        t.setCarteira(SetBol.CARTEIRA);
    t.NumeroDocumento = NDocto;
    t.setNossoNumero(vNossoNumero);
    t.setValorDocumento(VlPgto);
    t.DataDocumento = DtLcto;
    t.setVencimento(DtPgto);
    t.LocalPagamento = SetBol.LOCALPG;
    t.EspecieDoc = QStringLiteral("DM");
    t.Aceite = boleto::TNvAceiteTitulo::atNao;
    t.DataProcessamento = QDateTime::currentDateTime();
    if (SetBol.PROTESTAR && SetBol.DIASPROT > 0) {
        t.setDataProtesto(DtPgto.addDays(SetBol.DIASPROT));
        t.setTipoDiasProtesto(SetBol.TDIAS == QLatin1String("C") ? boleto::TNvTipoDiasIntrucao::diCorridos
                                                                 : boleto::TNvTipoDiasIntrucao::diUteis);
    }
    t.setTotalParcelas(TParcelas);
    if (!Compl.trimmed().isEmpty())
        t.setParcela(Compl.trimmed().toInt());
    t.Mensagem.clear();

    const bool unica = !Compl.trimmed().isEmpty() && Compl.trimmed().toInt() == 0
        && core::DM->Base[QStringLiteral("PARC_UNICA")].asBoolean() && ParcelaUnica(NReg);
    if (unica) {
        t.Mensagem << u8("Sr(a) Caixa: Não receber após o vencimento. Não receber valor inferior ao do documento.")
                   << u8("Parcela única já calculada com  ") + descontoUnica_ + QStringLiteral(" de desconto")
                   << QString();
        if (!preenchido(NF).isEmpty())
            t.Mensagem << QStringLiteral("NF: ") + preenchido(NF) + u8(" - PARCELA ÚNICA");
        else if (!preenchido(NPed).isEmpty())
            t.Mensagem << QStringLiteral("PED: ") + preenchido(NPed) + u8(" - PARCELA ÚNICA");
        else
            t.Mensagem << u8("PARCELA ÚNICA");
        return;
    }

    Memo1 = Memo;
    const QString juros = QStringLiteral("R$ ") + Bib::FormataNumero("##,##0.00", VlPgto.toDouble() * SetBol.JUROS / 100);
    if (SetBol.MULTA <= 0)
        Memo1 << QStringLiteral("Cobrar por dia de atraso: ") + juros;
    else
        Memo1 << QStringLiteral("Cobrar multa de ") + Bib::FormataNumero("0.00%", SetBol.MULTA)
                + u8(" após vencimento ") + QStringLiteral("e juros de ") + juros + QStringLiteral(" por dia de atraso.");
    if (Rotina == QLatin1String("Geral"))
        ObsGeral(Clientes, core::DM->AxBol, core::DM->Bol);
    else
        ObsAvulso(Clientes, NF, NPed, Compl, Grupo, VlPgto);
    if (DtPgto != DtVencto)
        Memo1 << QStringLiteral("Vencimento original: ") + DtVencto.toString(QStringLiteral("dd/MM/yy"));
    t.Mensagem << Memo1.join(QLatin1Char('\n'));
}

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

qint64 TFrmUtilBoletos::sequencia()
{
    const qint64 n = SorteiaSequencia(conexao(), SetBol);
    if (n == 0)
        throw FalhaEmissao(kFalhaNumero);
    return n;
}

bool TFrmUtilBoletos::GravaNumBol(double vNumBol)
{
    return GravaSequencia(conexao(), vCodBol, SetBol.FILIAL, vNumBol);
}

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
    santander.CODIGO = QStringLiteral("033/05");
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select count(*) as n from movfin where banco='033/05' and nrobanco in (:a, :b)"));
    q.setParam(QStringLiteral("a"), NossoNumero);
    q.setParam(QStringLiteral("b"), ComporNumeroBanco(santander, NossoNumero));
    q.open();
    return q[QStringLiteral("N")].asInteger() > 0;
}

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
        docto = Bib::AlinhaDireita(QString::number(docto.toLongLong() + 1), 8, QLatin1Char('0'));
    }
}

QString TFrmUtilBoletos::DigVerificador_756(const QString& NossoNumero) const
{
    return DigitoBancoob(SetBol, NossoNumero);
}

QString TFrmUtilBoletos::AchaNossoNumero(const QString& NroBanco) const
{
    return NossoNumeroDoNumeroBanco(SetBol, NroBanco);
}

QString TFrmUtilBoletos::NumeroBanco(const QString& NossoNumero) const
{
    return ComporNumeroBanco(SetBol, NossoNumero);
}

void TFrmUtilBoletos::AtualizaGrid(db::DataSet& Tabela, const QString& NossoNumero)
{
    Tabela.edit();
    Tabela[QStringLiteral("NROBANCO")] = NumeroBanco(NossoNumero);
    const QString nf = preenchido(texto(Tabela, "NF"));
    const QString ped = preenchido(texto(Tabela, "NPED"));
    const QString parc = pad2(texto(Tabela, "COMPL"));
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
    if (!texto(AxBol, "NROBANCO").isEmpty())
        return;
    AxBol.edit();
    AxBol[QStringLiteral("NROBANCO")] = NumeroBanco(NossoNumero);
    AxBol[QStringLiteral("NDOCTO")] = NDocto;
    AxBol[QStringLiteral("COMPL")] = vCompl;
    AxBol.post();
}

QString TFrmUtilBoletos::NossoNumeroDaParcela(const QString& NroBanco, const QString& NDocto, QString* Compl)
{
    if (!NroBanco.trimmed().isEmpty())
        return AchaNossoNumero(NroBanco);
    if (vCodBol == QLatin1String("033/05") && texto(core::DM->Base, "CODIGO") == QLatin1String("3104")) {
        const QString nn = CriaNossoNrKW(NDocto);
        if (Compl)
            *Compl = nn.mid(5, 2);
        return nn;
    }
    return CriaNossoNumero(NDocto);
}

bool TFrmUtilBoletos::EmiteTitulos(const PagadorBoleto& Clientes, const QString& Rotina, const QString& Operacao,
                                   std::vector<TituloBoleto>& titulos, const QStringList& Memo)
{
    std::vector<TituloBoleto> feitos = titulos;
    QString erro;
    {
        core::Ampulheta ampulheta;
        try {
            db::Transaction t(conexao());
            for (TituloBoleto& b : feitos) {
                if (b.NROBANCO.trimmed().isEmpty()) {
                    QString base = b.NDOCTO.trimmed();
                    if (base.isEmpty())
                        base = preenchido(b.NF).isEmpty()
                            ? b.NPED.trimmed() + pad2(b.COMPL)
                            : Bib::AlinhaDireita(b.NF.trimmed(), 6, QLatin1Char('0')) + pad2(b.COMPL);
                    QString parc = b.COMPL;
                    b.NossoNumero = NossoNumeroDaParcela(QString(), base, &parc);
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
                    b.NossoNumero = AchaNossoNumero(b.NROBANCO);
                }
                if (!GravaBoleto(b.NROBANCO, b.NDOCTO, b.COMPL, b.BANCO, b.CONTA, b.DESCRICAO, QString::number(b.NREG)))
                    throw FalhaEmissao(u8("Não foi possível gravar o boleto da parcela %1 (%2). Nenhum boleto foi emitido.")
                                           .arg(b.COMPL.trimmed(), b.NDOCTO.trimmed()));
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
        NvBoleto1->ListadeBoletos().Clear();
        ui::showMessage(erro);
        return false;
    }
    titulos = std::move(feitos);
    return true;
}

void TFrmUtilBoletos::EnviarEmail(const PagadorBoleto& Clientes, const QString& ArqPDF)
{
    core::Ampulheta ampulheta;
    core::contexto().Op = QStringLiteral("Outras");
    mail::TFrmEmail email(this);
    email.LblOp->setText(QStringLiteral("Boletos:"));
    email.LblDescricao->setText(Clientes.NOME);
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

QString NomeArquivoBoletos(const QString& Dirdados, const QString& codigo, const QString& nome)
{
    return Dirdados + QStringLiteral("boletos/") + Bib::FormataNomeArquivo(codigo.trimmed()) + QLatin1Char('_')
        + Bib::FormataNomeArquivo(nome.trimmed()) + QStringLiteral(".pdf");
}

} // namespace nvx::receivables
