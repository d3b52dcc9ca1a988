/*
 * Builds one card for each model kind from a fixed table and places the cards in rows that wrap
 * with the widget's width. The constructor queues the kinds in m_pending, and addNextCard() turns
 * one entry at a time into a card, placing them all when the queue runs empty. m_cards and
 * m_cardInfos run in parallel: entry i of one describes entry i of the other. Moving a kind to the
 * first place reorders only the descriptions and fills the same card widgets again, so no card
 * changes its position.
 */
#include "training/TypeFlowLayoutWidget.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/CSignleSelectCard.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// Title and description are converted as UTF-8 by infoOf(), names and picture files as Latin-1, so
// those have to stay free of Chinese characters.
struct KindCard
{
    const char *title;
    int index;
    const char *objectName;
    const char *picture;
    const char *secondPicture;  // null: the same as picture
    const char *description;
    const char *preview;        // null: none
};

const char kPicturePrefix[] = ":/picture/Resources/picture/";

// The table's order is the first order on the page. The kind codes have gaps (2 is followed by 5),
// so a code must not be used as a position.
const KindCard kKinds[] = {
    {"图像分类模型", 0, "imageClassificationwidget", "ImageClassfy_hov.png", nullptr,
     "图像分类模型，快速识别一张图片中是否含有指定物体、状态或者场景。", nullptr},
    {"物体检测模型", 1, "objectdectionwidget", "ImageMixedClassfy.png", nullptr,
     "物体检测模型，定制识别出图片中每个物体的位置和标记点名称。适用于识别图片有多个物体的场景。", nullptr},
    {"混合模型", 2, "mixedmodelwidget", "ImageMixedModel_hov.png", nullptr,
     "混合模型，定制识别出图片中每个物体的位置、物体类别和属性。 适用于识别图片中多个物体类别和属性的复杂场景。",
     nullptr},
    {"图像文字识别模型", 5, "Ocrmodelwidget", "ImageOCR_hov.png", nullptr,
     "图像文字识别模型，快速提取图片中的文字进行识别，适用于图片文字和标签内容的分析与识别场景。", nullptr},
    {"视频分类模型", 6, "VideoClassificationModelWidget", "bg_card_vedio_classification_s.png",
     "ImageMixedClassfy.png", "视频分类模型，快速识别一段视频中是否包含指定的物体、状态或者场景。",
     "./LOGINVIDEO/videoClassfication.gif"},
    {"视频行为分析模型", 7, "VideoBehaviorAnalysisWidget", "ImageObjectCheck_hov.png", nullptr,
     "视频行为分析模型，快速识别和定位一段视频中某一行为或者状态发生的时间点和空间位置。",
     "./LOGINVIDEO/videoBehavior.gif"},
    {"图像比对模型", 10, "imageContrastWidget", "card_image_comparison_hov.png", nullptr,
     "图像比对模型，定制识别同一场景的前景图像和背景图像的差异区域。", nullptr},
};

// Kept out of kKinds because queueCards() adds it only when the client configuration has
// clientEditions set.
const KindCard kEditionsKind = {
    "混合-检测模型", 4, "MixedCheckwidget", "ImageObjectCheck_hov.png", nullptr,
    "混合-物体检测模型，定制识别出图片中每个物体的位置和标记点名称。适用于识别图片有多个物体的场景。", nullptr};

TypeCardInfo infoOf(const KindCard &kind)
{
    TypeCardInfo info;
    info.title = QString::fromUtf8(kind.title);
    info.index = kind.index;
    info.objectName = QString::fromLatin1(kind.objectName);
    info.picture = QString::fromLatin1(kPicturePrefix) + QString::fromLatin1(kind.picture);
    info.secondPicture = kind.secondPicture
                             ? QString::fromLatin1(kPicturePrefix) + QString::fromLatin1(kind.secondPicture)
                             : info.picture;
    info.description = QString::fromUtf8(kind.description);
    return info;
}

} // namespace

QStringList TypeFlowLayoutWidget::cardPictures()
{
    QStringList pictures;
    for (const KindCard &kind : kKinds)
        pictures << infoOf(kind).picture;
    // Listed whatever the configuration says. It shares its picture with kind 7, so the eight
    // kinds yield seven paths.
    pictures << infoOf(kEditionsKind).picture;
    pictures.removeDuplicates();
    return pictures;
}

TypeFlowLayoutWidget::TypeFlowLayoutWidget(QWidget *parent, CardBuild build)
    : QWidget(parent)
{
    queueCards();
    if (build == AllCards)
        initCards();
}

void TypeFlowLayoutWidget::queueCards()
{
    for (const KindCard &kind : kKinds) {
        TypeCardInfo info = infoOf(kind);
        // The queue is empty only for the first kind, so exactly one card starts as the top one.
        info.isTop = m_pending.isEmpty();
        m_pending.append(qMakePair(info, kind.preview ? QString::fromLatin1(kind.preview) : QString()));
    }
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    if (config.clientEditions)
        m_pending.append(qMakePair(infoOf(kEditionsKind), QString()));
}

void TypeFlowLayoutWidget::initCards()
{
    while (addNextCard()) {
    }
}

bool TypeFlowLayoutWidget::addNextCard()
{
    if (m_pending.isEmpty())
        return false;
    const QPair<TypeCardInfo, QString> next = m_pending.takeFirst();
    addCard(next.first, next.second);
    // The call that adds the last card already returns false: with seven kinds queued, six calls
    // return true and the seventh places the cards.
    if (!m_pending.isEmpty())
        return true;
    layoutCards();
    return false;
}

void TypeFlowLayoutWidget::addCard(const TypeCardInfo &info, const QString &preview)
{
    m_cardInfos.append(info);
    auto *card = new CSignleSelectCard(this);
    fillCard(card, m_cardInfos.last());
    if (!preview.isEmpty())
        card->setVideoPreview(preview);
    m_cards.append(card);
}

// Runs again for existing cards after each reordering, so everything in it must bear repeating.
// Qt::UniqueConnection keeps a refilled card from sending its signals twice.
void TypeFlowLayoutWidget::fillCard(CSignleSelectCard *card, const TypeCardInfo &info)
{
    card->setTitle(info.title);
    card->setObjectName(info.objectName);
    card->setUiType(info.index);
    card->setStyleSheet(
        QStringLiteral("#%1{background:transparent;border-image:url(%2);}").arg(info.objectName, info.picture));
    card->setDescription(info.description);
    card->setTopState(info.isTop);
    connect(card, &CSignleSelectCard::SignalCreateBtnClicked, this, &TypeFlowLayoutWidget::signalChooseModelBtnClicked,
            Qt::UniqueConnection);
    connect(card, &CSignleSelectCard::SignalMoveToTopIndex, this, &TypeFlowLayoutWidget::RemoveToTopBtnClicked,
            Qt::UniqueConnection);
    // The style sheet selects by object name, which may just have changed, so the style is applied
    // anew.
    style()->unpolish(card);
    style()->polish(card);
}

void TypeFlowLayoutWidget::layoutCards()
{
    if (m_cards.isEmpty())
        return;
    const int areaWidth = width();
    int x = kLeftMargin;
    int y = kTopMargin;
    int height = -1;
    for (CSignleSelectCard *card : qAsConst(m_cards)) {
        if (!card)
            continue;
        card->setGeometry(x, y, CSignleSelectCard::kSmallWidth, CSignleSelectCard::kSmallHeight);
        card->saveHomeGeometry();
        height = y + 349;
        // Decides where the next card goes. At a width of 1000, cards stand at x 63, 363 and 663;
        // 663 + 360 exceeds 1000, so the fourth wraps. Seven cards then end in a row at y 744,
        // giving a height of 1093.
        if (x + 360 <= areaWidth) {
            x += kColumnStep;
        } else {
            x = kLeftMargin;
            y += kRowStep;
        }
    }
    // The height of the last row, set once the rows are placed: set card by
    // card, a height that is not yet the last one resized the grid in the
    // middle of its placing (and in a scroll area, a scroll bar coming and
    // going changed its width again without end).
    if (height >= 0)
        setFixedHeight(height);
}

void TypeFlowLayoutWidget::RemoveToTopBtnClicked(int)
{
    // The clicked card is known only through sender(); a direct call would match no card and keep
    // the order. A click on C turns A, B, C, D into C, A, B, D.
    QVector<TypeCardInfo> reordered;
    for (int i = 0; i < m_cards.size(); ++i) {
        if (m_cards.at(i) == sender())
            reordered.prepend(m_cardInfos.at(i));
        else
            reordered.append(m_cardInfos.at(i));
    }
    for (int i = 0; i < reordered.size(); ++i)
        reordered[i].isTop = (i == 0);
    m_cardInfos = reordered;
    for (int i = 0; i < m_cards.size(); ++i)
        fillCard(m_cards.at(i), m_cardInfos.at(i));
}

void TypeFlowLayoutWidget::paintEvent(QPaintEvent *event)
{
    // A plain QWidget subclass paints a style-sheet background only if it draws PE_Widget itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void TypeFlowLayoutWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
    for (CSignleSelectCard *card : qAsConst(m_cards))
        card->saveHomeGeometry();
}

void TypeFlowLayoutWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutCards();
    for (CSignleSelectCard *card : qAsConst(m_cards)) {
        card->saveHomeGeometry();
        card->slotsshowsmallWidget();
    }
}
