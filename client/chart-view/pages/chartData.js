// Shared by the quality chart pages: reads the data texts the client hands
// to initData and draws bar charts with Chart.js.
//
// The texts are array and object literals in single quotes, for example
// "['cat','dog']", "[12,7]" or "[{'blue':1,'red':3},{}]". They are read by the
// small parser below and never evaluated as code.
(function () {
  'use strict';

  function parseLiteral(text) {
    var pos = 0;

    function fail(what) {
      throw new Error('chart data: ' + what + ' at ' + pos);
    }
    function skipSpace() {
      while (pos < text.length && /\s/.test(text.charAt(pos))) pos++;
    }
    function readString() {
      var quote = text.charAt(pos++);
      var out = '';
      while (pos < text.length) {
        var c = text.charAt(pos++);
        if (c === quote) return out;
        if (c === '\\') {
          var e = text.charAt(pos++);
          out += e === 'n' ? '\n' : e === 'r' ? '\r' : e === 't' ? '\t' : e;
        } else {
          out += c;
        }
      }
      fail('unterminated text');
    }
    function readNumber() {
      var match = /^-?\d+(\.\d+)?([eE][+-]?\d+)?/.exec(text.slice(pos));
      if (!match) fail('unexpected character');
      pos += match[0].length;
      return Number(match[0]);
    }
    function readList(close, readItem) {
      pos++;
      skipSpace();
      if (text.charAt(pos) === close) { pos++; return; }
      for (;;) {
        readItem();
        skipSpace();
        var c = text.charAt(pos++);
        if (c === close) return;
        if (c !== ',') fail('expected , or ' + close);
      }
    }
    function readValue() {
      skipSpace();
      var c = text.charAt(pos);
      if (c === '[') {
        var array = [];
        readList(']', function () { array.push(readValue()); });
        return array;
      }
      if (c === '{') {
        // Keys keep the order they came in.
        var pairs = [];
        readList('}', function () {
          skipSpace();
          var q = text.charAt(pos);
          if (q !== '\'' && q !== '"') fail('expected a key');
          var key = readString();
          skipSpace();
          if (text.charAt(pos++) !== ':') fail('expected :');
          pairs.push([key, readValue()]);
        });
        return { pairs: pairs };
      }
      if (c === '\'' || c === '"') return readString();
      return readNumber();
    }

    var value = readValue();
    skipSpace();
    if (pos !== text.length) fail('trailing text');
    return value;
  }

  var chart = null;

  // Many categories widen the canvas; its frame then scrolls sideways.
  function prepareCanvas(categories) {
    var frame = document.getElementById('frame');
    var inner = document.getElementById('inner');
    var wanted = categories * 56 + 60;
    inner.style.width = Math.max(frame.clientWidth, wanted) + 'px';
    if (chart) { chart.destroy(); chart = null; }
    return document.getElementById('chart');
  }

  function draw(labels, datasets, stacked, axisTitle) {
    var canvas = prepareCanvas(labels.length);
    Chart.defaults.font.family = '"Microsoft YaHei", "Noto Sans CJK SC", sans-serif';
    Chart.defaults.font.size = 12;
    chart = new Chart(canvas.getContext('2d'), {
      type: 'bar',
      data: { labels: labels, datasets: datasets },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        plugins: {
          legend: { display: datasets.length > 1, position: 'bottom' },
          tooltip: { enabled: true, mode: stacked ? 'index' : 'nearest', intersect: !stacked }
        },
        scales: {
          x: { stacked: stacked, grid: { display: false },
               title: { display: !!axisTitle, text: axisTitle || '' } },
          y: { stacked: stacked, beginAtZero: true, ticks: { precision: 0 } }
        }
      }
    });
  }

  function report(values) {
    window.chartReport = values;
    return JSON.stringify(values);
  }

  function failed(page, error) {
    return report({ page: page, error: String(error && error.message || error) });
  }

  var palette = ['#6B5EFF', '#4C9FF5', '#FB8E3A', '#2FC25B', '#F5C242', '#E8684A', '#9D70F0', '#5AD8A6'];

  window.QualityCharts = {
    parse: parseLiteral,

    // Bars of one colour; flag "1": the categories are picture resolutions.
    bars: function (page, namesText, valuesText, colour, flag) {
      try {
        var names = parseLiteral(namesText);
        var values = parseLiteral(valuesText);
        if (!/^#[0-9a-fA-F]{6}$/.test(colour || '')) colour = palette[0];
        draw(names, [{ label: '数量', data: values, backgroundColor: colour, maxBarThickness: 32 }], false,
             flag === '1' ? '分辨率' : '');
        return report({ page: page, names: names, values: values, colour: colour, flag: flag || '' });
      } catch (e) {
        return failed(page, e);
      }
    },

    // One stacked bar per name, one colour per sub-label.
    stacked: function (page, namesText, objectsText) {
      try {
        var names = parseLiteral(namesText);
        var objects = parseLiteral(objectsText);
        var keys = [];
        var counts = objects.map(function (entry) {
          var map = {};
          entry.pairs.forEach(function (pair) {
            if (keys.indexOf(pair[0]) < 0) keys.push(pair[0]);
            map[pair[0]] = pair[1];
          });
          return map;
        });
        var datasets = keys.map(function (key, i) {
          return {
            label: key,
            data: counts.map(function (map) { return map.hasOwnProperty(key) ? map[key] : 0; }),
            backgroundColor: palette[i % palette.length],
            maxBarThickness: 32
          };
        });
        draw(names, datasets, true, '');
        return report({ page: page, names: names, keys: keys,
                        values: counts.map(function (map) { return keys.map(function (k) { return map[k] || 0; }); }) });
      } catch (e) {
        return failed(page, e);
      }
    }
  };
})();
