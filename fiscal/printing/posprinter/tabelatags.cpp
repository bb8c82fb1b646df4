/*
 * Fills the tag processor with the vocabulary of the receipt printer, each tag beside its
 * Portuguese help text. The tags go in as consecutive groups, and a flag on each group separates
 * tags that act on their own from those that enclose text up to a closing tag. Nothing here
 * produces printer bytes; it only tells the processor what to recognise. The group calls run in
 * the order in which the tags are to be registered, so moving a group changes that order.
 */
#include "fiscal/printing/posprinter/tabelatags.h"

#include "fiscal/printing/posprinter/tnvtagprocessor.h"
#include "platform/base/utf8.h"

namespace nvx::posprinter {

namespace {

struct Entrada {
    const char* tag;
    const char* ajuda;
};

// Splits the pairs into two parallel lists, so that a tag and its help share the same index, and
// hands them over in one call. `bloco` applies to the whole group, which is why a change between
// stand-alone and enclosing tags needs a new call.
void adiciona(TNvTagProcessor& p, std::initializer_list<Entrada> entradas, bool bloco)
{
    QList<QByteArray> tags;
    QStringList ajudas;
    for (const Entrada& e : entradas) {
        tags << QByteArray(e.tag);
        // The help texts carry accents and go through the UTF-8 conversion; the tags are plain
        // ASCII and stay bytes.
        ajudas << u8(e.ajuda);
    }
    p.AddTags(tags, ajudas, bloco);
}

} // namespace

void registraTagsPosPrinter(TNvTagProcessor& p)
{
    // Switches come as two separate entries, on and off, because each acts at the point where it
    // stands and the font state lasts in between. Many commands without a partner, such as
    // </corte> or </lf>, are also written with a slash, so the slash alone does not mean that
    // something is being closed.
    adiciona(p,
             {{"<e>", "Liga fonte expandida"},
              {"</e>", "Desliga fonte expandida"},
              {"<a>", "Liga fonte de altura dupla"},
              {"</a>", "Desliga fonte de altura dupla"},
              {"<n>", "Liga negrito"},
              {"</n>", "Desliga negrito"},
              {"<s>", "Liga sublinhado"},
              {"</s>", "Desliga sublinhado"},
              {"<c>", "Liga fonte condensada"},
              {"</c>", "Desliga fonte condensada"},
              {"<i>", "Liga itálico"},
              {"</i>", "Desliga itálico"},
              {"</fn>", "Volta à fonte normal"},
              {"</fa>", "Fonte tipo A"},
              {"</fb>", "Fonte tipo B"},
              {"<in>", "Liga impressão invertida"},
              {"</in>", "Desliga impressão invertida"},
              {"</ae>", "Alinha à esquerda"},
              {"</ce>", "Alinha ao centro"},
              {"</ad>", "Alinha à direita"},
              {"</linha_simples>", "Imprime uma linha simples"},
              {"</linha_dupla>", "Imprime uma linha dupla"},
              {"</pular_linhas>", "Avança as linhas entre cupons"},
              {"</logo>", "Imprime o logotipo gravado na impressora"},
              {"</corte>", "Avança e corta o papel"},
              {"</corte_parcial>", "Avança e corta o papel parcialmente"},
              {"</corte_total>", "Avança e corta o papel totalmente"},
              {"</abre_gaveta>", "Abre a gaveta"},
              {"</beep>", "Emite um sinal sonoro"},
              {"</zera>", "Reinicia e inicializa a impressora"},
              {"</lf>", "Avança uma linha"},
              {"</cr>", "Retorno de carro"},
              {"</reset>", "Reinicia a impressora"}},
             false);
    // Only the opening tag is listed for an enclosing tag. These three close with </ad>, </ae> and
    // </ce>, which are also registered above as stand-alone alignment commands, so the same
    // spelling has two roles depending on whether a block is open.
    adiciona(p,
             {{"<ad>", "Texto alinhado à direita"},
              {"<ae>", "Texto alinhado à esquerda"},
              {"<ce>", "Texto centralizado"}},
             true);
    // The enclosed text is the data to encode, as in <ean13>789123456789</ean13>.
    adiciona(p,
             {{"<ean8>", "Código de barras EAN-8"},
              {"<ean13>", "Código de barras EAN-13"},
              {"<std>", "Código de barras Standard 2 de 5"},
              {"<inter>", "Código de barras Interleaved 2 de 5"},
              {"<code11>", "Código de barras Code 11"},
              {"<code39>", "Código de barras Code 39"},
              {"<code93>", "Código de barras Code 93"},
              {"<code128>", "Código de barras Code 128"},
              {"<upca>", "Código de barras UPC-A"},
              {"<upce>", "Código de barras UPC-E"},
              {"<codabar>", "Código de barras Codabar"},
              {"<msi>", "Código de barras MSI"},
              {"<code128a>", "Código de barras Code 128 subconjunto A"},
              {"<code128b>", "Código de barras Code 128 subconjunto B"},
              {"<code128c>", "Código de barras Code 128 subconjunto C"},
              {"<qrcode>", "QR Code"}},
             true);
    // Apart from <bmp>, whose text is the picture, the enclosed text is a value:
    // <qrcode_largura>6</qrcode_largura> sets a module width of 6. </abre_gaveta> both ends
    // <abre_gaveta> and works alone as the command without a drawer number.
    adiciona(p,
             {{"<abre_gaveta>", "Abre a gaveta de número informado"},
              {"<barra_mostrar>", "Mostra o código abaixo das barras (0 ou 1)"},
              {"<barra_largura>", "Largura das barras"},
              {"<barra_altura>", "Altura das barras"},
              {"<qrcode_tipo>", "Tipo do QR Code (1 ou 2)"},
              {"<qrcode_largura>", "Largura do módulo do QR Code (1 a 16)"},
              {"<qrcode_error>", "Nível de correção do QR Code (0 a 3)"},
              {"<bmp>", "Imprime uma imagem"}},
             true);
    // <mp> is registered as a switch and not as a block, so page mode stays on across the tags
    // that follow until </mp> ends it.
    adiciona(p,
             {{"<mp>", "Liga o modo página"},
              {"</mp>", "Imprime a página e desliga o modo página"},
              {"</mp_imprimir>", "Imprime a página"}},
             false);
    adiciona(p,
             {{"<mp_direcao>", "Direção do modo página (0 a 3)"},
              {"<mp_esquerda>", "Esquerda da região do modo página"},
              {"<mp_topo>", "Topo da região do modo página"},
              {"<mp_largura>", "Largura da região do modo página"},
              {"<mp_altura>", "Altura da região do modo página"},
              {"<mp_espaco>", "Espaço entre linhas no modo página"}},
             true);
    // Takes no value, hence a stand-alone group of one between two enclosing groups; joining it to
    // either would change its flag.
    adiciona(p, {{"</mp_configurar>", "Configura a região do modo página"}}, false);
    adiciona(p,
             {{"<mp_pos>", "Posição no modo página (X,Y)"},
              {"<logo_imprimir>", "Imprime ou não o logotipo (0 ou 1)"},
              {"<logo_kc1>", "Primeiro código do logotipo"},
              {"<logo_kc2>", "Segundo código do logotipo"},
              {"<logo_fatorx>", "Ampliação horizontal do logotipo"},
              {"<logo_fatory>", "Ampliação vertical do logotipo"},
              {"<ignorar_tags>", "Texto impresso como está, sem interpretar tags"}},
             true);
}

} // namespace nvx::posprinter
