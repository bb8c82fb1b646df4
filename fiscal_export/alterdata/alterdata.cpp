/*
 * Writes the fiscal documents and coupons of a period as a file of ALTERDATA records. ALTERDATA
 * checks the company code, reads the lists the chosen type calls for and stops with a warning if
 * something is missing before any record goes out. It then has EscritaNotas walk the documents
 * with their items, and CuponsAlterdata write the coupons to the same SaidaAlterdata. A value that
 * cannot be written raises RecusaAlterdata, which ends the run with its message.
 * registraEscritores offers the whole as the writer named "ALTERDATA".
 */
#include "fiscal_export/alterdata/alterdata.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/alterdata/cuponsalterdata.h"
#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/alterdata/registrosalterdata.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/consultasfiscais.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/base/digitos.h"
#include "platform/ui/ui.h"

#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

namespace nvx::fiscal_export::alterdata {

using contabil::DinheiroBR;
using contabil::ItemContabil;
using contabil::NotaContabil;
using contabil::ParteContabil;
using contabil::SomasContabeis;

namespace {

const QString kAtencaoAlterdata = QStringLiteral("ALTERDATA");

// The choices of RGTipoNF.
enum { Todos = 0, SoNFe = 1, SoCF = 2, SoSAT = 3 };

// Items that agree here share one 001 header and one 002 total in escreve; the ICMS is compared
// through centesimosICMS, not the raw rate.
bool mesmoGrupo(const ItemContabil& a, const ItemContabil& b)
{
    return a.CFOP == b.CFOP && a.CST == b.CST && a.centesimosICMS() == b.centesimosICMS();
}

// Turns documents into records: percorre hands a document and its items to the callback, which
// passes them to escreve. The state and the output are held by reference and must outlive it.
class EscritaNotas {
public:
    EscritaNotas(db::Connection& c, EstadoExportacao& e, SaidaAlterdata& s, const contabil::NotasDoPeriodo& notas);
    // Each document of the list with its items, in the list's order.
    void percorre(const contabil::ItensDoPeriodo::Documento& documento) { itens_.percorre(documento); }
    void escreve(const NotaContabil& n, const ParteContabil& parte, const QList<ItemContabil>& itens);

private:
    // The name of a product type as ConsultasFiscais::NomeTpProd gives it, from the
    // names read before the items: no statement runs while the items are read.
    QString nomeTipo(const QString& tpprod) const
    {
        // "L" is LIVRO whatever the table says; a code missing from the table gives an empty name.
        return tpprod == QLatin1String("L") ? QStringLiteral("LIVRO") : tipos_.value(tpprod);
    }

    EstadoExportacao& e_;
    SaidaAlterdata& s_;
    QHash<QString, QString> tipos_;
    contabil::ItensDoPeriodo itens_;
};

EscritaNotas::EscritaNotas(db::Connection& c, EstadoExportacao& e, SaidaAlterdata& s, const contabil::NotasDoPeriodo& notas)
    : e_(e), s_(s),
      itens_(c, e, notas, {QStringLiteral("NE"), QStringLiteral("NC"), QStringLiteral("NF"), QStringLiteral("CF")}, true)
{
    QSqlQuery& q = c.select(QStringLiteral("SELECT CODIGO, NOME FROM TIPO_PRODUTO"));
    while (q.next())
        if (!tipos_.contains(q.value(0).toString()))
            tipos_.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();
}

// Writes, for each group of neighbouring items that mesmoGrupo joins, a 001, a 002 and a 003, a
// 009 when there is a remark, and then one 010 per item. A document of another type or without
// items writes nothing.
void EscritaNotas::escreve(const NotaContabil& n, const ParteContabil& parte, const QList<ItemContabil>& itens)
{
    QString rotulo, modelo;
    if (n.tipo == QLatin1String("NE")) {
        rotulo = QStringLiteral("NFE  ");
        modelo = QStringLiteral("55");
    } else if (n.tipo == QLatin1String("NC")) {
        rotulo = QStringLiteral("NFCE ");
        modelo = QStringLiteral("65");
    } else if (n.tipo == QLatin1String("NF")) {
        rotulo = QStringLiteral("NFF  ");
        modelo = QStringLiteral("01");
    } else if (n.tipo == QLatin1String("CF")) {
        rotulo = QStringLiteral("ECF  ");
        modelo = QStringLiteral("2D");
    } else {
        return;  // voided numbers, SAT coupons
    }
    if (itens.isEmpty())
        return;

    const bool cancelada = n.ES == QLatin1String("C");
    const QString documento = SoDigitos(parte.documento());
    Cabecalho001 h;
    h.onde = n.descricao();
    h.codEmpresa = e_.EdtCodEmpr;
    h.rotulo = rotulo;
    h.serie = n.SERIE;
    h.numero = n.numero();
    h.emissao = n.DTEMISSAO;
    h.cadastro = n.DTCAD;
    h.flag = cancelada ? QStringLiteral("C") : QStringLiteral(" ");
    h.documento = documento;
    h.xml = n.XML;
    h.codFiscal = n.CODFISCAL;
    h.natop = n.NATOP;
    h.propria = n.nossa ? QStringLiteral("S") : QStringLiteral("N");
    h.status = cancelada ? QStringLiteral("02CANCELADO") : QStringLiteral("00REGULAR");
    h.modelo = modelo;
    // The first item's payment code stands for the whole document. An empty code gives "02" and
    // "88"; "BL" gives "01" and "00" and also puts the document's number in pos452; a code outside
    // the list gives "00" and "88".
    const QString fpg = itens.first().FPG;
    if (fpg.isEmpty()) {
        h.pagamento = QStringLiteral("02");
        h.pos481 = QStringLiteral("88");
    } else if (QStringList{QStringLiteral("BR"), QStringLiteral("RR"), QStringLiteral("DC"), QStringLiteral("BL")}.contains(fpg)) {
        h.pagamento = QStringLiteral("01");
        h.pos452 = n.numero();
        h.pos481 = QStringLiteral("00");
    } else {
        h.pagamento = QStringLiteral("00");
        h.pos481 = QStringLiteral("88");
    }

    Parte003 p;
    p.onde = h.onde;
    p.documento = documento;
    p.nome = parte.RAZSOCIAL;
    p.endereco = parte.ENDERECO.trimmed() + QLatin1Char(' ') + parte.NUM.trimmed() + QLatin1Char(' ') + parte.COMPLEMENTO.trimmed();
    p.bairro = parte.BAIRRO;
    p.cidade = parte.CIDADE;
    p.cep = SoDigitos(parte.CEP);
    p.estado = parte.ESTADO;
    p.telefone = SoDigitos(parte.TELRES);
    p.documentoDigitos = documento;
    // Eleven digits are a CPF, a person rather than a company, so ISENTO is written whatever INSCR
    // holds. The test relies on documento having lost its punctuation above.
    p.inscricao = documento.size() == 11 ? QStringLiteral("ISENTO") : SoDigitos(parte.INSCR);
    p.bacen = parte.BACEN;
    p.codmun = parte.CODMUN;
    // The party is the same for every group, so its record is built once and written again after
    // each 002.
    const QString registro003 = Registro003(p);

    int sequencia = 0;
    // Only neighbours are joined, so the order of the items decides the groups: with equal CST and
    // ICMS, CFOPs 5102, 5102, 5405, 5102 make three groups, numbered 1 to 3. The loop moves on
    // only through inicio = fim at its end.
    for (qsizetype inicio = 0; inicio < itens.size();) {
        qsizetype fim = inicio + 1;
        while (fim < itens.size() && mesmoGrupo(itens.at(inicio), itens.at(fim)))
            ++fim;
        const ItemContabil& primeiro = itens.at(inicio);
        h.sequencia = ++sequencia;
        h.es = primeiro.ES;
        h.cfop = primeiro.CFOP;
        h.cst = primeiro.CST;
        s_.grava(Registro001(h));

        SomasContabeis somas;
        for (qsizetype k = inicio; k < fim; ++k)
            somas.soma(itens.at(k));
        Valores002 v;
        v.onde = h.onde;
        v.contabil = somas.valorContabil();
        v.base = somas.baseICMS;
        v.aliquota = primeiro.ALIQICMS;
        v.icms = somas.vICMS;
        QString observacao;
        // ST or IPI in the group is told in the 009 remark. Only without both does a CFOP
        // beginning with 54 or 14 send the part outside the ICMS base to substituicao.
        if (positivo(somas.vST) || positivo(somas.vIPI)) {
            if (positivo(somas.vST))
                observacao = QStringLiteral("Base ICMS ST: ") + DinheiroBR(somas.baseST, true) + QStringLiteral("  ICMS Subst Trib: ")
                    + DinheiroBR(somas.vST, true);
            if (positivo(somas.vIPI))
                observacao += QStringLiteral("   IPI: ") + DinheiroBR(somas.vIPI, true);
        } else if (primeiro.CFOP.startsWith(QLatin1String("54")) || primeiro.CFOP.startsWith(QLatin1String("14"))) {
            v.substituicao = v.contabil - v.base;
        }
        // What is left after base and substitution: with 100.00 in total and a base of 0, CFOP
        // 5405 without ST or IPI gives substituicao 100.00 and isentas 0; CFOP 5102 gives isentas
        // 100.00.
        v.isentas = v.contabil - v.base - v.substituicao;
        v.desconto = somas.desconto;
        v.outras = somas.outras;
        v.baseIPI = somas.baseIPI;
        v.aliquotaIPI = somas.aliquotaIPI;
        v.vIPI = somas.vIPI;
        v.baseST = somas.baseST;
        v.vST = somas.vST;
        v.frete = somas.frete;
        v.seguro = somas.seguro;
        s_.grava(Registro002(v));
        s_.grava(registro003);
        if (!observacao.isEmpty())
            s_.grava(Registro009(observacao));

        for (qsizetype k = inicio; k < fim; ++k) {
            const ItemContabil& i = itens.at(k);
            Item010 r;
            r.onde = h.onde;
            r.ncm = i.NCM;
            r.ncm2 = i.NCM;
            r.titulo = i.TITLE;
            r.codigo = i.NBOOK;
            r.isbn = i.ISBN1;
            r.un = i.UN;
            r.descricaoUn = ConsultasFiscais::AchaUnid(i.UN);
            r.nomeTipo = nomeTipo(i.TPPROD);
            if (i.QTDE < 0)
                LinhaAlterdata(QStringLiteral("010"), h.onde).recusa(QStringLiteral("valor negativo"), QStringLiteral("quantidade"), 322);
            r.qtdeMilesimos = i.QTDE * 1000;
            r.valor = i.valor();
            r.vIPI = i.VIPI;
            r.base = i.BASEICMS;
            r.baseST = i.BASEICMSST;
            r.vST = i.VST;
            r.desconto = i.desconto();
            r.outras = i.VOUTRO;
            r.cst = i.CST;
            r.cstipi = i.CSTIPI;
            r.cstpis = i.CSTPIS;
            r.cstcofins = i.CSTCOFINS;
            r.mva = i.MVA;
            r.aliquotaST = i.ALIQICMSST;
            r.aliquota = i.ALIQICMS;
            s_.grava(Registro010(r));
        }
        inicio = fim;
    }
}

} // namespace

// Returns an empty string for a valid code, else the message to show. Outer blanks are ignored, so
// " 123 " passes; "12a", an empty code and "123456" do not.
QString ChecaCodigoEmpresa(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty() || c.size() > 5 || SoDigitos(c) != c)
        return QStringLiteral("O código da empresa deve ter até 5 dígitos numéricos");
    return QString();
}

// Returns false only after showing a warning, and true with the closing text in estado.avisoFinal.
// Exceptions other than RecusaAlterdata pass to the caller.
bool ALTERDATA(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo)
{
    const QString codigo = ChecaCodigoEmpresa(estado.EdtCodEmpr);
    if (!codigo.isEmpty()) {
        ui::warning(codigo, kAtencaoAlterdata);
        return false;
    }
    const int tipo = estado.RGTipoNF;
    contabil::NotasDoPeriodo notas;
    if (tipo == Todos || tipo == SoNFe) {
        contabil::FiltroNotas filtro;
        filtro.esOperacao = estado.TipoNF == 0 ? QStringLiteral("E") : estado.TipoNF == 1 ? QStringLiteral("S") : QString();
        if (tipo == SoNFe)
            filtro.tipos = QStringList{QStringLiteral("NE"), QStringLiteral("NC")};
        filtro.excluiCupons = tipo == Todos;
        filtro.caixa = estado.EdtCaixa.trimmed();
        notas = contabil::LeNotasDoPeriodo(conexao, estado, filtro);
    }
    QList<CupomAlterdata> cupons;
    if (tipo == Todos || tipo == SoCF)
        cupons = CuponsDoPeriodo(conexao, estado);
    const int maximo = int(notas.notas.size() + cupons.size());
    if (maximo == 0) {
        ui::warning(QStringLiteral("Não existem notas com estes critérios"), kAtencaoAlterdata);
        return false;
    }
    // What would stop the run halfway is found before the first record.
    const QStringList faltam = notas.partesFaltando();
    if (!faltam.isEmpty()) {
        ui::warning(faltam.join(QLatin1Char('\n')), kAtencaoAlterdata);
        return false;
    }
    if (!cupons.isEmpty()) {
        const QStringList reducoes = ChecaReducoesCupons(conexao, estado);
        if (!reducoes.isEmpty()) {
            ui::warning(reducoes.join(QLatin1Char('\n')), kAtencaoAlterdata);
            return false;
        }
    }

    // saida gets the device itself, not the text stream, so text still in the stream's buffer must
    // be written out first or it would land after the records.
    arquivo.flush();
    SaidaAlterdata saida(arquivo.device());
    QStringList semRateio;
    try {
        const contabil::LeituraDoPeriodo leitura(conexao, notas.notas.size() + cupons.size());
        EscritaNotas escrita(conexao, estado, saida, notas);
        int posicao = 0;
        escrita.percorre([&](const NotaContabil& n, const QList<ItemContabil>& itens) {
            estado.informa(n.tipo + QLatin1Char(' ') + n.numero() + QStringLiteral(" Cli/Forn: ") + n.CLIFORN.trimmed(), posicao,
                           posicao, maximo);
            if (const ParteContabil* parte = notas.parteDe(n))
                escrita.escreve(n, *parte, itens);
            // Counts a document even when nothing was written for it, so the progress stays in
            // step with maximo.
            ++posicao;
        });
        semRateio = CuponsAlterdata(conexao, estado, saida, cupons, posicao, maximo);
        saida.termina();
        estado.informa(QString(), posicao, posicao, maximo);
    } catch (const RecusaAlterdata& r) {
        // Records already written are not taken back here; the false result tells the caller that
        // the file is not complete.
        ui::warning(r.mensagem(), kAtencaoAlterdata);
        return false;
    }
    estado.avisoFinal = QStringLiteral("Arquivo ALTERDATA gerado");
    // semRateio does not fail the run: its lines are added below the closing text, one per line.
    if (!semRateio.isEmpty())
        estado.avisoFinal += QLatin1Char('\n') + semRateio.join(QLatin1Char('\n'));
    return true;
}

void registraEscritores()
{
    // core::DM is read when the writer runs, not at registration, so registering needs no open
    // connection.
    registraEscritor(QStringLiteral("ALTERDATA"), [](EstadoExportacao& estado, QTextStream& arquivo) {
        return ALTERDATA(core::DM->connection(), estado, arquivo);
    });
}

} // namespace nvx::fiscal_export::alterdata
