#pragma once

// The page figures of a list that the platform hands out page by page. A
// reply's page count is outside input: the core's readers take it only
// through here, so that no count sizes a loop or storage before it is
// checked.
class ListPaging
{
public:
    // The most pages of one list the core reads: 500,000 entries at the
    // platform's 50 a page, far beyond any account's lists.
    static constexpr int kMaxPages = 10000;

    // Whether a reply's page count can be believed: no more pages than the
    // reply's `total` entries fill at `pageSize` a page (a negative total:
    // the reply gave none), and no more than kMaxPages. A count below 1 is
    // a list without further pages.
    static bool holds(int pageCount, int total, int pageSize);

    // Takes the page count a reply gave (`replyPages`) into `pageCount`
    // when it holds. Otherwise logs it as `function`'s bad reply and leaves
    // `pageCount`: false, the reply is not to be used.
    static bool take(const char* function, int replyPages, int total, int pageSize, int& pageCount);
};
