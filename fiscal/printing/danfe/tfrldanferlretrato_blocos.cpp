// The blocks of the portrait DANFE's first page, its item table and its foot
// as the form draws them.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/retratogeometria.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/report/report.h"

namespace nvx::danfe {

using namespace nfe;
using namespace Qt::StringLiterals;
using namespace retrato;

namespace {

// Both constants keep the bottom alignment that is RetCampo's default, so a column changes sides
// while its value stays at the foot of the cell.
constexpr Qt::Alignment RetDireita = Qt::AlignRight | Qt::AlignBottom;
constexpr Qt::Alignment RetCentro = Qt::AlignHCenter | Qt::AlignBottom;

// One column of a block's row. The position and width are relative to the band, and the row's top
// and height come from whoever draws it. The name is read as Latin-1 but the caption as UTF-8,
// since captions carry accents. The name is also the key by which the Preencher methods find the
// element later, so renaming one here means renaming it there.
struct RetCampo {
    const char* nome;
    const char* legenda;
    qreal esquerda, largura;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignBottom;
};

} // namespace

// Draws two bands: a fixed one with the title and the captions, and a line band bound to the data
// set `conjunto`, whose texts are worked out at print time. `linhas` is held by reference and
// `valor` is copied into the cells, so the data set and whatever `valor` refers to must outlive
// the printing. `larguras` needs a width for each caption.
void TfrlDANFeRLRetrato::DesenharLista(ReportBand*& anterior, const QString& nome, const QString& titulo,
                                       const QStringList& legendas, const QList<qreal>& larguras,
                                       db::MemDataSet& linhas, const QString& conjunto, int entradas,
                                       std::function<QString(int, int)> valor)
{
    // The 31 is the 17 above the grey row plus its own height of 14, so the three numbers change
    // together.
    ReportBand& b = Faixa(anterior, nome, 31);
    Texto(b, u"rllTitulo"_s + nome, {0, 0, LarguraUtil, AlturaTitulo}, clTitulo, AEsquerda, titulo);
    auto& fundo = b.add(ReportElement::Kind::Rectangle, u"rlsFundo"_s + nome, {0, 17, LarguraUtil, 14});
    fundo.filled = true;
    fundo.color = CinzaTitulos;
    ReportBand& linha = Faixa(anterior, nome + u"Linhas"_s, AlturaLinhaLista);
    linha.dataSetName = conjunto;
    const qreal coluna = LarguraUtil / 4;
    // Four entries stand side by side. The widths plus a gap of 2 before each must fit a quarter
    // of the line: the instalments take 64 + 50 + 63 + 6 = 183, the payments 115 + 64 + 4 = 183.
    for (int k = 0; k < 4; ++k) {
        qreal x = k * coluna + 2;
        for (int c = 0; c < legendas.size(); ++c) {
            Texto(b, nome + u"Cap"_s + QString::number(k) + u'_' + QString::number(c), {x, 17, larguras[c], 14},
                  clLegenda, c + 1 == legendas.size() ? ADireita : AEsquerda, legendas[c]);
            // The last column holds the amount, so it goes to the right, both here and in its
            // caption.
            auto& v = Texto(linha, nome + QString::number(k) + u'_' + QString::number(c),
                            {x, 0, larguras[c], AlturaLinhaLista}, clValor,
                            c + 1 == legendas.size() ? ADireita : AEsquerda);
            v.value = [&linhas, k, c, entradas, valor](const ReportContext&) {
                const int i = linhas.fieldByName(u"INDICE"_s).value().toInt() * 4 + k;
                return QVariant(i < entradas ? valor(i, c) : QString());
            };
            x += larguras[c] + 2;
        }
        // The first group needs no divider, because the left edge of the frame is drawn below at
        // the same place.
        if (k > 0)
            Linha(linha, nome + u"Divisor"_s + QString::number(k), {k * coluna, 0, 0, AlturaLinhaLista});
    }
    // The frame belongs to the line band and not to the title band, so it repeats with each line
    // and closes properly wherever a page cuts the block.
    Linha(linha, nome + u"Esquerda"_s, {0, 0, 0, AlturaLinhaLista});
    Linha(linha, nome + u"Direita"_s, {LarguraUtil, 0, 0, AlturaLinhaLista});
    Linha(linha, nome + u"Base"_s, {0, AlturaLinhaLista, LarguraUtil, 0});
}

// Builds the first page's blocks from the recipient down to the items, empty but for titles and
// captions; the Preencher methods put the texts in and decide which bands show. `anterior` is
// handed from one Faixa call to the next, so the order of the calls is the order in print. Column
// edges in a row follow on without gaps and end at 742, so widening one cell means narrowing
// another.
void TfrlDANFeRLRetrato::DesenharBlocos()
{
    const qreal h = fpDANFe->AltLinhaComun;
    const TNFe& NFe = *fpNFe;
    // `linha` counts the rows of cells under the title from 0: row 2 starts at AlturaTitulo + 2 *
    // h. A band of n rows is therefore AlturaTitulo + n * h high, plus 2 of space before the next
    // block.
    auto linhas = [&](ReportBand& b, int linha, std::initializer_list<RetCampo> campos) {
        for (const RetCampo& c : campos)
            Celula(b, QString::fromLatin1(c.nome), QString::fromUtf8(c.legenda),
                   {c.esquerda, AlturaTitulo + linha * h, c.largura, h}, c.alinhamento);
    };
    auto bloco = [&](ReportBand& b, const QString& titulo) {
        Texto(b, u"rllTitulo"_s + b.name(), {0, 0, LarguraUtil, AlturaTitulo}, clTitulo, AEsquerda, titulo);
    };

    // The head of the first page's chain, created directly because there is no band before it.
    // PosicionarMarcaDagua starts from it by name to add up the heights down to the item header.
    ReportBand& dest = RLNFe.band(BandKind::Detail, u"rlbDestinatario"_s, AlturaTitulo + 3 * h + 2);
    dest.dataSetName = u"NFe"_s;
    bloco(dest, u8("DESTINATÁRIO / REMETENTE"));
    linhas(dest, 0, {{"rllDestNome", "NOME / RAZÃO SOCIAL", 0, 440}, {"rllDestCNPJ", "CNPJ / CPF", 440, 180},
                     {"rllEmissao", "DATA DA EMISSÃO", 620, 122, RetCentro}});
    linhas(dest, 1, {{"rllDestEndereco", "ENDEREÇO", 0, 360}, {"rllDestBairro", "BAIRRO / DISTRITO", 360, 180},
                     {"rllDestCEP", "CEP", 540, 80, RetCentro}, {"rllSaida", "DATA SAÍDA / ENTRADA", 620, 122, RetCentro}});
    linhas(dest, 2, {{"rllDestCidade", "MUNICÍPIO", 0, 300}, {"rllDestFone", "FONE / FAX", 300, 140},
                     {"rllDestUF", "UF", 440, 40, RetCentro}, {"rllDestIE", "INSCRIÇÃO ESTADUAL", 480, 140},
                     {"rllHoraSaida", "HORA DA SAÍDA", 620, 122, RetCentro}});
    ReportBand* anterior = &dest;

    // Both places share one layout and differ in the prefix of their names. PreencherLocais builds
    // the same names from the same prefixes and the same endings, such as rllRetirada + Nome.
    for (const auto& [banda, prefixo, titulo] :
         {std::tuple{u"rlbRetirada"_s, u"rllRetirada"_s, u8("INFORMAÇÕES DO LOCAL DE RETIRADA")},
          std::tuple{u"rlbEntrega"_s, u"rllEntrega"_s, u8("INFORMAÇÕES DO LOCAL DE ENTREGA")}}) {
        ReportBand& b = Faixa(anterior, banda, AlturaTitulo + 3 * h + 2);
        bloco(b, titulo);
        const QByteArray p = prefixo.toLatin1();
        // RetCampo keeps bare pointers, so the composed names live in variables that last until
        // `linhas` has read them.
        const QByteArray n = p + "Nome", c = p + "CNPJ", ie = p + "IE", e = p + "Endereco", ba = p + "Bairro",
                         cep = p + "CEP", m = p + "Cidade", uf = p + "UF", f = p + "Fone";
        linhas(b, 0, {{n.constData(), "NOME / RAZÃO SOCIAL", 0, 440}, {c.constData(), "CNPJ / CPF", 440, 180},
                      {ie.constData(), "INSCRIÇÃO ESTADUAL", 620, 122}});
        linhas(b, 1, {{e.constData(), "ENDEREÇO", 0, 440}, {ba.constData(), "BAIRRO / DISTRITO", 440, 180},
                      {cep.constData(), "CEP", 620, 122, RetCentro}});
        linhas(b, 2, {{m.constData(), "MUNICÍPIO", 0, 440}, {uf.constData(), "UF", 440, 60, RetCentro},
                      {f.constData(), "TELEFONE / FAX", 500, 242}});
    }

    ReportBand& fatura = Faixa(anterior, u"rlbFaturaReal"_s, AlturaTitulo + h + 2);
    bloco(fatura, u"FATURA"_s);
    auto& fundo = fatura.add(ReportElement::Kind::Rectangle, u"rlsFundoFatura"_s, {0, AlturaTitulo, LarguraUtil, 12});
    fundo.filled = true;
    fundo.color = CinzaTitulos;
    // These columns share one frame instead of having a cell each, so they are laid out by hand:
    // 12 for the caption on the grey strip and the remaining h - 12 for the value. Texts start 2
    // inside the column, and the last one ends at 652 + 2 + 88 = 742.
    const RetCampo camposFatura[] = {{"rllFatPagamento", "PAGAMENTO", 0, 262},
                                     {"rllFatNumero", "NÚMERO", 264, 173},
                                     {"rllFatValorOriginal", "VALOR ORIGINAL", 439, 100, RetDireita},
                                     {"rllFatValorDesconto", "VALOR DESCONTO", 541, 109, RetDireita},
                                     {"rllFatValorLiquido", "VALOR LÍQUIDO", 652, 88, RetDireita}};
    for (const RetCampo& c : camposFatura) {
        const QString nome = QString::fromLatin1(c.nome);
        // The Cap prefix matters: PreencherFaturas blanks the captions through it when the invoice
        // has no number.
        Texto(fatura, u"Cap"_s + nome, {c.esquerda + 2, AlturaTitulo, c.largura, 12}, clLegenda, AEsquerda,
              QString::fromUtf8(c.legenda));
        Texto(fatura, nome, {c.esquerda + 2, AlturaTitulo + 12, c.largura, h - 12}, clValor, c.alinhamento);
    }
    auto& moldura = fatura.add(ReportElement::Kind::Rectangle, u"BoxFatura"_s, {0, AlturaTitulo, LarguraUtil, h});
    moldura.penWidth = 1;

    // The function refers to the document itself and reads the instalments while printing, but
    // their count is taken now. The document must therefore stay alive, and its list must not
    // shrink, until printing ends.
    DesenharLista(anterior, u"rlbFatura"_s, u"DUPLICATAS"_s, {u8("Nº DUPLICATA"), u"VENC."_s, u"VALOR"_s},
                  {64, 50, 63}, duplicatas_, u"Duplicatas"_s, NFe.Cobr.Dup.Count(), [&NFe](int i, int campo) {
                      const auto& d = NFe.Cobr.Dup[i];
                      return campo == 0 ? d.nDup : campo == 1 ? DataRetrato(d.dVenc) : DinheiroRetrato(d.vDup);
                  });
    DesenharLista(anterior, u"rlbPagamentoReal"_s, u"PAGAMENTO"_s, {u8("DESCRIÇÃO"), u"VALOR"_s}, {115, 64},
                  pagamentos_, u"Pagamentos"_s, NFe.pag.Count(), [&NFe](int i, int campo) {
                      const auto& p = NFe.pag[i];
                      return campo == 0 ? nfe::FormaPagamentoParaDescricao(p.tPag) : DinheiroRetrato(p.vPag);
                  });

    ReportBand& imposto = Faixa(anterior, u"rlbImposto"_s, AlturaTitulo + 2 * h + 2);
    bloco(imposto, u8("CÁLCULO DO IMPOSTO"));
    // The first four cells and the approximate-tax cell fill 0 to 601. PreencherImpostos shares
    // that stretch out again when there is no such tax and has 601 written into its own figures,
    // so a change of these edges must be made there too.
    linhas(imposto, 0, {{"rllBaseICMS", "BASE DE CÁLCULO DO ICMS", 0, 112, RetDireita},
                        {"rllValorICMS", "VALOR DO ICMS", 112, 116, RetDireita},
                        {"rllBaseICMSST", "BASE CÁLC. ICMS SUBST.", 228, 116, RetDireita},
                        {"rllValorICMSST", "VALOR DO ICMS SUBST.", 344, 116, RetDireita},
                        {"rllTotalTributos", "VALOR APROX. DOS TRIBUTOS", 460, 141, RetDireita},
                        {"rllTotalProdutos", "VALOR TOTAL DOS PRODUTOS", 601, 141, RetDireita}});
    // Lies exactly under the cell rllTotalNF of the second row, with the same left edge, width and
    // height; the two must move together.
    auto& cinza = imposto.add(ReportElement::Kind::Rectangle, u"rlsFundoTotalNota"_s,
                              {601, AlturaTitulo + h, 141, h});
    cinza.filled = true;
    cinza.color = CinzaTitulos;
    linhas(imposto, 1, {{"rllFrete", "VALOR DO FRETE", 0, 124, RetDireita},
                        {"rllSeguro", "VALOR DO SEGURO", 124, 124, RetDireita},
                        {"rllDescontos", "DESCONTO", 248, 124, RetDireita},
                        {"rllAcessorias", "OUTRAS DESP. ACESS.", 372, 124, RetDireita},
                        {"rllValorIPI", "VALOR DO IPI", 496, 105, RetDireita},
                        {"rllTotalNF", "VALOR TOTAL DA NOTA", 601, 141, RetDireita}});

    ReportBand& transp = Faixa(anterior, u"rlbTransp"_s, AlturaTitulo + 3 * h + 2);
    bloco(transp, u"TRANSPORTADOR / VOLUMES TRANSPORTADOS"_s);
    linhas(transp, 0, {{"rllTransNome", "RAZÃO SOCIAL", 0, 250}, {"rllTransModFrete", "FRETE POR CONTA", 250, 130},
                       {"rllTransCodigoANTT", "CÓDIGO ANTT", 380, 90}, {"rllTransPlaca", "PLACA DO VEÍCULO", 470, 90},
                       {"rllTransUFPlaca", "UF", 560, 30, RetCentro}, {"rllTransCNPJ", "CNPJ / CPF", 590, 152}});
    linhas(transp, 1, {{"rllTransEndereco", "ENDEREÇO", 0, 380}, {"rllTransCidade", "MUNICÍPIO", 380, 180},
                       {"rllTransUF", "UF", 560, 30, RetCentro}, {"rllTransIE", "INSCRIÇÃO ESTADUAL", 590, 152}});
    // One table serves the first volume's cells and the lines of the further ones, which keeps
    // their columns in step. Its order is also the field number that TextoVolume expects: 0 is the
    // quantity, 5 the net weight.
    static constexpr RetCampo Volume[] = {{"rllTransQTDE", "QUANTIDADE", 0, 90, RetDireita},
                                          {"rllTransEspecie", "ESPÉCIE", 90, 130},
                                          {"rllTransMarca", "MARCA", 220, 130},
                                          {"rllTransNumeracao", "NUMERAÇÃO", 350, 130},
                                          {"rllTransPesoBruto", "PESO BRUTO", 480, 131, RetDireita},
                                          {"rllTransPesoLiq", "PESO LÍQUIDO", 611, 131, RetDireita}};
    for (const RetCampo& c : Volume)
        Celula(transp, QString::fromLatin1(c.nome), QString::fromUtf8(c.legenda), {c.esquerda, AlturaTitulo + 2 * h, c.largura, h},
               c.alinhamento);
    // A line for each further volume, in the columns of the first.
    ReportBand& volumes = Faixa(anterior, u"rlbVolumes"_s, AlturaVolume);
    volumes.dataSetName = u"Volumes"_s;
    for (int c = 0; c < 6; ++c) {
        const RetCampo& campo = Volume[c];
        // The ending Mais keeps these names apart from the first volume's. Only the horizontal
        // half of the alignment is taken over: without a caption above it, the value is centred in
        // the height of the line.
        auto& v = Texto(volumes, QString::fromLatin1(campo.nome) + u"Mais"_s,
                        {campo.esquerda + 2, 0, campo.largura - 4, AlturaVolume}, clValor,
                        (campo.alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        // The first volume already stands in rlbTransp, hence the + 1: the line with INDICE 0
        // shows volume 1, the second of the list.
        v.value = [this, c](const ReportContext&) {
            return QVariant(TextoVolume(*fpNFe, volumes_.fieldByName(u"INDICE"_s).value().toInt() + 1, c));
        };
        // Draws the left edge of each column, the one at 0 being the frame's left side; only the
        // right side and the base remain to be closed.
        Linha(volumes, u"rlsVolume"_s + QString::number(c), {campo.esquerda, 0, 0, AlturaVolume});
    }
    Linha(volumes, u"rlsVolumeDireita"_s, {LarguraUtil, 0, 0, AlturaVolume});
    Linha(volumes, u"rlsVolumeBase"_s, {0, AlturaVolume, LarguraUtil, 0});

    // Comes last so that the item table follows the volume lines in the chain.
    DesenharItens(anterior);
}

} // namespace nvx::danfe
