/*
 * Turns filled structures into fixed-width text records and gathers them for a device. Each record
 * function opens a line with its three-digit code, appends the fields in file order and closes it
 * with the record's full width. A field's position comes only from the widths before it, so a
 * width changed in one place shifts everything after it. The returned text has no line end:
 * `SaidaAlterdata::grava` encodes it, adds CR LF and holds it until a block is full. `termina`
 * must follow the last record, or the rest stays in memory.
 */
#include "fiscal_export/alterdata/registrosalterdata.h"
#include "platform/base/windows1252.h"

#include <QIODevice>

namespace nvx::fiscal_export::alterdata {

namespace {

// A code (CST) right-aligned with zeros; one wider than its field loses only
// leading zeros ("053" in two is "53"), otherwise the record is refused.
void codigo(LinhaAlterdata& l, QString valor, int largura, const QString& campo)
{
    // Blanks around the code must go first, or they would count as width and hide the leading
    // zeros from the loop.
    valor = valor.trimmed();
    // Stops as soon as the code fits, so "000" in two becomes "00" and not an empty text. A
    // significant digit is not dropped: "153" in two reaches `zeros` still three wide.
    while (valor.size() > largura && valor.startsWith(QLatin1Char('0')))
        valor.remove(0, 1);
    l.zeros(valor, largura, campo);
}

} // namespace

QString Registro001(const Cabecalho001& h)
{
    LinhaAlterdata l(QStringLiteral("001"), h.onde);
    // The label is padded and then cut, so it takes five characters whatever arrives and the
    // series after it starts at position 14.
    l.zeros(h.codEmpresa.trimmed(), 5, QStringLiteral("empresa"))
        .fixo(h.rotulo.leftJustified(5, QLatin1Char(' ')).left(5))
        .esquerda(h.serie.trimmed(), 5, QStringLiteral("série"))
        .esquerda(h.numero, 19, QStringLiteral("número"))
        .data(h.emissao)
        .data(h.cadastro)
        .texto(h.es, 1)
        .numero(h.sequencia, 6, QStringLiteral("sequência"))
        .texto(h.flag, 1)
        .esquerda(h.cfop.trimmed(), 4, QStringLiteral("CFOP"));
    codigo(l, h.cst, 3, QStringLiteral("CST"));
    // The blank and zero runs are part of the layout. They bring the title field to position 452
    // and the two characters of `pos481` to 481, so a run may only change together with its
    // neighbours.
    l.esquerda(h.documento, 16, QStringLiteral("CNPJ/CPF"))
        .brancos(64)
        .texto(h.xml, 44)
        .zeros(h.codFiscal.trimmed(), 15, QStringLiteral("código fiscal"))
        .texto(h.natop.trimmed(), 100)
        .texto(h.propria, 1)
        .brancos(1)
        .texto(h.status, 52)
        .texto(h.pagamento, 2)
        .zeros(20)
        .brancos(20)
        .zeros(5)
        .texto(h.modelo, 2)
        .fixo(QStringLiteral("N"))
        .brancos(11)
        .zeros(33)
        .esquerda(h.pos452, 9, QStringLiteral("título"))
        .brancos(20)
        .texto(h.pos481, 2)
        .zeros(14)
        .fixo(QStringLiteral("  000S0000"))
        .brancos(8)
        .zeros(14);
    // The total includes the three characters of the code. The other widths add up to 516, which
    // leaves six for each of the two dates.
    return l.fecha(528);
}

QString Registro002(const Valores002& v)
{
    LinhaAlterdata l(QStringLiteral("002"), v.onde);
    // Each amount takes 14 positions. Thirteen of them with the rates, zeros and the closing "00"
    // make 466 characters, so the block that follows starts at 467.
    l.valor(v.contabil, QStringLiteral("valor contábil"))
        .valor(v.base, QStringLiteral("base do ICMS"))
        .taxa(v.aliquota, 6, QStringLiteral("alíquota do ICMS"))
        .valor(v.icms, QStringLiteral("valor do ICMS"))
        .valor(v.isentas, QStringLiteral("isentas ou não tributadas"))
        .valor(v.substituicao, QStringLiteral("substituição tributária"))
        .zeros(14)
        .valor(v.desconto, QStringLiteral("desconto"))
        .valor(v.outras, QStringLiteral("outras despesas"))
        .zeros(6)
        .valor(v.baseIPI, QStringLiteral("base do IPI"))
        .taxa(v.aliquotaIPI, 6, QStringLiteral("alíquota do IPI"))
        .valor(v.vIPI, QStringLiteral("valor do IPI"))
        .zeros(56)
        .valor(v.baseST, QStringLiteral("base do ICMS ST"))
        .valor(v.vST, QStringLiteral("valor do ICMS ST"))
        .brancos(1)
        .zeros(78)
        .zeros(14)
        .zeros(14)
        .zeros(28)
        .valor(v.frete, QStringLiteral("frete"))
        .valor(v.seguro, QStringLiteral("seguro"))
        .zeros(56)
        .fixo(QStringLiteral("00"));
    // The structure is only read here and stays the caller's. Both branches must fill the same 293
    // positions, because the tail after them is common to coupons and invoices.
    if (const BlocoPDV* p = v.pdv) {
        l.numero(p->crz, 6, QStringLiteral("CRZ"))
            .esquerda(p->caixa.trimmed(), 3, QStringLiteral("caixa"))
            .texto(p->modecf.trimmed(), 30)
            .numero(p->aliquotaInteira, 6, QStringLiteral("alíquota"))
            .numero(p->gtAnterior, 14, QStringLiteral("GT anterior"))
            .numero(p->gt, 14, QStringLiteral("GT"))
            .numero(p->vendaBruta, 14, QStringLiteral("venda bruta diária"))
            .numero(p->cro, 6, QStringLiteral("CRO"))
            .fixo(QStringLiteral("00"))
            .esquerda(p->posicao, 2, QStringLiteral("totalizador"))
            .zeros(42)
            .valor(p->rateio, QStringLiteral("rateio do desconto"))
            .zeros(28)
            .valor(p->cancelamentos, QStringLiteral("cancelamentos"))
            .valor(p->descontos, QStringLiteral("descontos"))
            .zeros(84);
    } else {
        // The empty block: 6 + 33 + 58 + 196 = 293, with blanks where the coupon has its register
        // and printer texts and zeros where it has numbers.
        l.zeros(6).brancos(33).zeros(58).zeros(196);
    }
    // The common tail is 325 wide and takes the record from 759 to 1084.
    l.brancos(40).brancos(3).zeros(47).brancos(91).zeros(42).zeros(70).brancos(32);
    return l.fecha(1084);
}

QString Registro003(const Parte003& p)
{
    LinhaAlterdata l(QStringLiteral("003"), p.onde);
    // The party's document goes out twice, first left-aligned in 16 and then as digits filled with
    // zeros in 14, from two separate fields that the caller must keep in agreement. The telephone
    // is cut to its first 12 characters here.
    l.esquerda(p.documento, 16, QStringLiteral("CNPJ/CPF"))
        .texto(p.nome.trimmed(), 40)
        .texto(p.endereco, 40)
        .texto(p.bairro.trimmed(), 15)
        .texto(p.cidade.trimmed(), 15)
        .zeros(p.cep, 8, QStringLiteral("CEP"))
        .texto(p.estado.trimmed(), 2)
        .texto(p.telefone.left(12), 12)
        .zeros(p.documentoDigitos, 14, QStringLiteral("CNPJ/CPF"))
        .esquerda(p.inscricao, 16, QStringLiteral("inscrição estadual"))
        .brancos(10)
        .zeros(p.bacen.trimmed(), 5, QStringLiteral("país"))
        .zeros(14)
        .zeros(p.codmun.trimmed(), 7, QStringLiteral("município"));
    return l.fecha(217);
}

QString Registro009(const QString& observacao)
{
    // The place is left empty, as the observation arrives as bare text without a document.
    LinhaAlterdata l(QStringLiteral("009"), QString());
    l.texto(observacao, 250);
    return l.fecha(253);
}

QString Registro010(const Item010& i)
{
    LinhaAlterdata l(QStringLiteral("010"), i.onde);
    // The unit and its description are written twice in a row, as the layout has two pairs of
    // them. Only the first two characters of `ncm2` are used, while `ncm` has a field of 20.
    l.esquerda(i.ncm.trimmed(), 20, QStringLiteral("NCM"))
        .zeros(9)
        .texto(i.titulo.trimmed(), 53)
        .brancos(20)
        .esquerda(i.codigo.trimmed().toUpper(), 14, QStringLiteral("código"))
        .esquerda(i.isbn.trimmed(), 14, QStringLiteral("ISBN"))
        .fixo(QStringLiteral("00"))
        .texto(i.un, 3)
        .texto(i.descricaoUn, 30)
        .texto(i.un, 3)
        .texto(i.descricaoUn, 30)
        .fixo(QStringLiteral("000000000001000000"))
        .texto(i.ncm2.trimmed().left(2), 2)
        .texto(i.nomeTipo.trimmed(), 100)
        .numero(i.qtdeMilesimos, 13, QStringLiteral("quantidade"))
        .valor(i.valor, QStringLiteral("valor do item"))
        .valor(i.vIPI, QStringLiteral("valor do IPI"));
    // The first code has three positions and the next three have two each, so the same "053" stays
    // whole here and becomes "53" in the others.
    codigo(l, i.cst, 3, QStringLiteral("CST"));
    codigo(l, i.cstipi, 2, QStringLiteral("CST do IPI"));
    codigo(l, i.cstpis, 2, QStringLiteral("CST do PIS"));
    codigo(l, i.cstcofins, 2, QStringLiteral("CST da COFINS"));
    l.brancos(7)
        .zeros(12)
        .valor(i.base, QStringLiteral("base do ICMS"))
        .valor(i.baseST, QStringLiteral("base do ICMS ST"))
        .taxa(i.mva, 5, QStringLiteral("MVA"))
        .taxa(i.aliquotaST, 5, QStringLiteral("alíquota do ICMS ST"))
        .valor(i.vST, QStringLiteral("valor do ICMS ST"))
        .fixo(QStringLiteral("N"))
        .valor(i.desconto, QStringLiteral("desconto"))
        .valor(i.outras, QStringLiteral("outras despesas"))
        .taxa(i.aliquota, 5, QStringLiteral("alíquota do ICMS"));
    // Both branches are 39 wide: 6 + 5 + 28 for a coupon, plain zeros otherwise.
    if (i.cupom)
        l.numero(i.nfCupom, 6, QStringLiteral("número do cupom")).zeros(5).zeros(28);
    else
        l.zeros(39);
    // The item's value is repeated twice here, besides its first place after the quantity, so all
    // three come from the same field.
    l.fixo(QStringLiteral("SN2"))
        .brancos(33)
        .valor(i.valor, QStringLiteral("valor do item"))
        .valor(i.valor, QStringLiteral("valor do item"))
        .zeros(120)
        .brancos(65)
        .zeros(19);
    // Again equal widths, 1 + 37 + 14 against 38 + 14, so that the last blanks end at 847 in both
    // cases.
    if (i.cupom)
        l.texto(i.cancelado, 1).brancos(37).valor(i.vlunit, QStringLiteral("valor unitário"));
    else
        l.brancos(38).zeros(14);
    l.brancos(12);
    return l.fecha(847);
}

namespace {

// What is gathered before it goes to the device.
constexpr qsizetype kBlocoSaida = 64 * 1024;

} // namespace

SaidaAlterdata::SaidaAlterdata(QIODevice* dispositivo) : d_(dispositivo)
{
    // The buffer is below 64 KB whenever a record is added, and the longest record takes 1084 + 2
    // bytes, so the extra 1100 keep it from growing.
    pendente_.reserve(kBlocoSaida + 1100);
}

void SaidaAlterdata::grava(const QString& registro)
{
    pendente_ += toWindows1252(registro);
    pendente_ += "\r\n";
    if (pendente_.size() >= kBlocoSaida)
        termina();
}

void SaidaAlterdata::termina()
{
    // With nothing gathered no write is made, so a second call does no harm. A device that takes
    // fewer bytes than given, or reports an error, ends the export with the exception.
    if (!pendente_.isEmpty() && d_->write(pendente_) != pendente_.size())
        throw RecusaAlterdata(QStringLiteral("Ocorreu um erro na gravação do arquivo. Verifique."));
    // Empties the buffer but keeps its reserved room for the next block.
    pendente_.resize(0);
}

} // namespace nvx::fiscal_export::alterdata
