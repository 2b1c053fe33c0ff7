// The player's map page: draws the vehicle's track and its current position
// from the position messages the player posts after each GPS step, and
// clears or breaks the track when the player says so (another recording, a
// stop, a seek). The page
// that loads this script sets MAP_PAGE first: its tile URL template, the
// tiles' attribution, the datum its tiles are drawn in, and where to look
// before the first position arrives.
//
// Works offline: the track, the position and the scale are drawn over a plain
// background, and tiles that fail to load are left out silently.
'use strict';

(function () {
  var config = window.MAP_PAGE;

  // Bounds on what a message may make the page keep.
  var MAX_TRACK_POINTS = 5000;  // over all segments
  var MAX_SEGMENTS = 500;
  var MAX_NUMBER_TEXT = 32;
  var DECIMAL_NUMBER = /^-?\d{1,3}(\.\d{1,15})?$/;
  // After the user drags or zooms, the view stops following for this long.
  var USER_PAN_HOLD_MS = 5000;
  var FOLLOW_ZOOM = 16;

  // WGS-84 to GCJ-02, the shift maps of mainland China are drawn in. The same
  // formula and box as the player's own conversion; outside the box a
  // position is left as it is.
  var Gcj02 = {
    SEMI_MAJOR_AXIS: 6378245.0,
    ECCENTRICITY_SQUARED: 0.006693421622965943,
    SEMI_MAJOR_TIMES_ONE_MINUS_EE: 6335552.717000426,
    PI: 3.141592653589793,
    BOX: { minLon: 73.55, maxLon: 135.083, minLat: 3.85, maxLat: 53.55 },

    twoThirds: function (t) { return (t + t) / 3.0; },

    fromWgs84: function (lon, lat) {
      var b = this.BOX;
      if (lon < b.minLon || lon > b.maxLon || lat < b.minLat || lat > b.maxLat) return { lon: lon, lat: lat };
      var pi = this.PI;
      var x = lon - 105.0;
      var y = lat - 35.0;
      var radLat = lat / 180.0 * pi;
      var s = Math.sin(radLat);
      var magic = 1.0 - (s * this.ECCENTRICITY_SQUARED) * s;
      var sqrtMagic = Math.sqrt(magic);
      var sx = Math.sqrt(Math.abs(x));
      var t1 = this.twoThirds(20.0 * Math.sin(x * 6.0 * pi) + 20.0 * Math.sin((x + x) * pi));
      var t2Lat = this.twoThirds(40.0 * Math.sin(y / 3.0 * pi) + 20.0 * Math.sin(y * pi));
      var t3Lat = this.twoThirds(160.0 * Math.sin(y / 12.0 * pi) + 320.0 * Math.sin(y * pi / 30.0));
      var t2Lon = this.twoThirds(40.0 * Math.sin(x / 3.0 * pi) + 20.0 * Math.sin(x * pi));
      var t3Lon = this.twoThirds(150.0 * Math.sin(x / 12.0 * pi) + 300.0 * Math.sin(x / 30.0 * pi));
      var dLat = (x + x) - 100.0 + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * sx + t1 + t2Lat + t3Lat;
      var dLon = (y + y) + (x + 300.0) + 0.1 * x * x + 0.1 * x * y + 0.1 * sx + t1 + t2Lon + t3Lon;
      return {
        lat: lat + dLat * 180.0 / (this.SEMI_MAJOR_TIMES_ONE_MINUS_EE / (sqrtMagic * magic) * pi),
        lon: lon + dLon * 180.0 / (Math.cos(radLat) * (this.SEMI_MAJOR_AXIS / sqrtMagic) * pi)
      };
    }
  };

  // A number as the player writes it: plain decimal notation only.
  function parseCoordinate(text, limit) {
    if (typeof text !== 'string' || text.length > MAX_NUMBER_TEXT || !DECIMAL_NUMBER.test(text)) return null;
    var value = Number(text);
    if (!isFinite(value) || Math.abs(value) > limit) return null;
    return value;
  }

  // {"lon": "<decimal>", "lat": "<decimal>"} and nothing else is a position.
  function readPosition(data) {
    if (data === null || typeof data !== 'object' || Array.isArray(data)) return null;
    var own = Object.prototype.hasOwnProperty;
    if (!own.call(data, 'lon') || !own.call(data, 'lat')) return null;
    var lon = parseCoordinate(data.lon, 180);
    var lat = parseCoordinate(data.lat, 90);
    if (lon === null || lat === null) return null;
    return { lon: lon, lat: lat };
  }

  // {"track": "clear"} or {"track": "break"}, and nothing else, is a track
  // command: its name, or null.
  var TRACK_COMMANDS = { clear: true, 'break': true };
  function readTrackCommand(data) {
    if (data === null || typeof data !== 'object' || Array.isArray(data)) return null;
    var keys = Object.keys(data);
    if (keys.length !== 1 || keys[0] !== 'track') return null;
    var name = data.track;
    if (typeof name !== 'string' || !Object.prototype.hasOwnProperty.call(TRACK_COMMANDS, name)) return null;
    return name;
  }

  var map = L.map('map', {
    preferCanvas: true,
    zoomControl: true,
    attributionControl: false,
    fadeAnimation: false,
    zoomAnimation: false,
    markerZoomAnimation: false
  }).setView(config.startCenter, config.startZoom);

  L.tileLayer(config.tileUrl, {
    subdomains: config.tileSubdomains || 'abc',
    maxZoom: config.maxZoom,
    errorTileUrl: ''
  }).addTo(map);
  L.control.attribution({ prefix: false }).addAttribution(config.tileAttribution).addTo(map);
  L.control.scale({ imperial: false }).addTo(map);

  // The track as segments of points; a seek starts a new one, so no line
  // joins the places before and after it.
  var segments = [[]];
  var trackPoints = 0;
  var trackLine = L.polyline([], { color: '#ff7a1a', weight: 4, opacity: 0.9 }).addTo(map);
  var marker = null;
  var last = null;
  var lastUserPan = -Infinity;
  var followed = false;

  var movingOurselves = false;
  // Only the user's own drags and zooms hold the view.
  map.on('dragstart zoomstart', function () {
    if (!movingOurselves) lastUserPan = Date.now();
  });

  function moveTo(latLng, zoom) {
    movingOurselves = true;
    try {
      map.setView(latLng, zoom, { animate: false });
    } finally {
      movingOurselves = false;
    }
  }

  function show(position) {
    var shown = config.datum === 'gcj02' ? Gcj02.fromWgs84(position.lon, position.lat) : position;
    var latLng = L.latLng(shown.lat, shown.lon);
    segments[segments.length - 1].push(latLng);
    ++trackPoints;
    while (trackPoints > MAX_TRACK_POINTS) {
      segments[0].shift();
      --trackPoints;
      if (segments[0].length === 0 && segments.length > 1) segments.shift();
    }
    trackLine.setLatLngs(segments);
    if (!marker) {
      marker = L.circleMarker(latLng, {
        radius: 8, color: '#ffffff', weight: 3, fillColor: '#1a73ff', fillOpacity: 1
      }).addTo(map);
    } else {
      marker.setLatLng(latLng);
    }
    last = shown;
    if (!followed) {
      moveTo(latLng, FOLLOW_ZOOM);
      followed = true;
    } else if (Date.now() - lastUserPan > USER_PAN_HOLD_MS) {
      moveTo(latLng, map.getZoom());
    }
  }

  // Another recording, or none: no track, no marker, and the next position
  // is looked at wherever it is.
  function clearTrack() {
    segments = [[]];
    trackPoints = 0;
    trackLine.setLatLngs(segments);
    if (marker) {
      marker.remove();
      marker = null;
    }
    last = null;
    followed = false;
  }

  function breakTrack() {
    if (segments[segments.length - 1].length === 0) return;
    segments.push([]);
    if (segments.length > MAX_SEGMENTS) {
      trackPoints -= segments[0].length;
      segments.shift();
    }
  }

  window.addEventListener('message', function (event) {
    var position = readPosition(event.data);
    if (position) {
      show(position);
      return;
    }
    var command = readTrackCommand(event.data);
    if (command === 'clear') clearTrack();
    else if (command === 'break') breakTrack();
  });

  // Read-only state for tests: the last position drawn, the track's length,
  // its segments that hold points, and whether the marker is shown.
  Object.defineProperty(window, 'mapPageState', {
    value: function () {
      var drawn = segments.filter(function (s) { return s.length > 0; });
      return {
        lon: last ? last.lon : null,
        lat: last ? last.lat : null,
        trackPoints: trackPoints,
        segments: drawn.length,
        segmentPoints: drawn.map(function (s) { return s.length; }),
        marker: marker !== null
      };
    },
    writable: false,
    configurable: false
  });
})();
